// XML documents from outside (feeds from a web server). pugixml does the
// parsing and the path selection of elements (`doc.select_nodes("games/game")`);
// it is lenient, so a body is accepted only when it is also well-formed: one
// root element, nothing but white space, comments and instructions around it,
// UTF-8 throughout, references that name something, attributes named once.
#pragma once

#include "platform/xml/XmlElement.h"

#include <pugixml.hpp>

#include <string>

namespace gw {

// Parses `text` into `doc`, white space in text kept. A body that is not a
// well-formed document leaves `doc` empty and says why in `why`.
bool readXmlDocument(const std::string& text, pugi::xml_document& doc, std::string& why);

// All text inside the element, in document order, untrimmed. Walked without
// recursion: a document may nest as deep as it likes.
std::string xmlInnerText(const pugi::xml_node& element);

// Between the parser's nodes and the handles that headers without pugixml use.
XmlElement xmlElement(const pugi::xml_node& node);
pugi::xml_node xmlNode(const XmlElement& element);
XmlElements xmlElements(const pugi::xpath_node_set& nodes);

} // namespace gw
