// A read-only handle on an element of a parsed XML document, for code whose
// headers must not show the parser's types (the SDK's). It stays valid while
// the document it came from lives; a default one is "no element".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const XmlElement& other) const { return node_ == other.node_; }

    std::string name() const;
    // The attribute's value, or nothing when the element has no such attribute.
    std::optional<std::string> attribute(const char* name) const;
    // The first child element of that name, or no element.
    XmlElement child(const char* name) const;
    // All text inside the element, in document order, untrimmed.
    std::string innerText() const;

    // The parser's own node, for the platform's XML code.
    const void* handle() const { return node_; }
    static XmlElement fromHandle(const void* node) { return XmlElement(node); }

private:
    explicit XmlElement(const void* node) : node_(node) {}
    const void* node_ = nullptr;
};

using XmlElements = std::vector<XmlElement>;

} // namespace gw
