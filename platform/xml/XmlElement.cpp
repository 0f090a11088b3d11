// Element handles over pugixml nodes: a handle holds the node's internal
// object, which pugixml's node wraps and unwraps without cost.
#include "platform/xml/XmlElement.h"

#include "platform/xml/XmlDocument.h"

namespace gw {

XmlElement xmlElement(const pugi::xml_node& node) { return XmlElement::fromHandle(node.internal_object()); }

pugi::xml_node xmlNode(const XmlElement& element) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(element.handle())));
}

XmlElements xmlElements(const pugi::xpath_node_set& nodes) {
    XmlElements out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) out.push_back(xmlElement(n.node()));
    return out;
}

std::string XmlElement::name() const { return xmlNode(*this).name(); }

std::optional<std::string> XmlElement::attribute(const char* name) const {
    pugi::xml_attribute attr = xmlNode(*this).attribute(name);
    if (!attr) return std::nullopt;
    return std::string(attr.value());
}

XmlElement XmlElement::child(const char* name) const { return xmlElement(xmlNode(*this).child(name)); }

std::string XmlElement::innerText() const { return xmlInnerText(xmlNode(*this)); }

} // namespace gw
