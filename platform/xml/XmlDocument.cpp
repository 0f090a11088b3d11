// Reading XML from outside: pugixml parses and selects; what it lets through
// that a strict reader refuses is checked here.
#include "platform/xml/XmlDocument.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace gw {

namespace {

// One character of UTF-8 text at `i`, which moves past it; false for a
// sequence that is not UTF-8 (overlong forms and surrogates included).
bool nextCodePoint(std::string_view s, std::size_t& i, std::uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (more < 0 || i + more >= s.size()) return false;
    cp = more == 0 ? c : c & (0x3fu >> more);
    for (int k = 1; k <= more; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xc0) != 0x80) return false;
        cp = cp << 6 | (d & 0x3f);
    }
    static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[more] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += more + 1;
    return true;
}

bool isXmlChar(std::uint64_t c) {
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// The text between '&' and ';': a predefined entity or a character reference.
// Entities that a document type declares are not expanded by the reader, so a
// reference to one is refused rather than read as its name.
bool isReference(std::string_view ref) {
    if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
    if (ref.size() < 2 || ref[0] != '#') return false;
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 12) return false;
    std::uint64_t value = 0;
    for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(v);
    }
    return isXmlChar(value);
}

// Whether a document type (pugixml's value of it: the name, any external id
// and the internal subset) declares an entity. The subset is walked as markup:
// quoted strings, comments and processing instructions are skipped, so
// "<!ENTITY" inside them declares nothing. A comment or instruction that
// never ends runs to the end.
bool declaresEntity(std::string_view d) {
    for (std::size_t i = 0; i < d.size();) {
        const std::string_view at = d.substr(i);
        std::size_t end = std::string_view::npos;
        if (at.substr(0, 4) == "<!--") {
            end = d.find("-->", i + 4);
            i = end == std::string_view::npos ? d.size() : end + 3;
        } else if (at.substr(0, 2) == "<?") {
            end = d.find("?>", i + 2);
            i = end == std::string_view::npos ? d.size() : end + 2;
        } else if (d[i] == '"' || d[i] == '\'') {
            end = d.find(d[i], i + 1);
            i = end == std::string_view::npos ? d.size() : end + 1;
        } else if (at.substr(0, 8) == "<!ENTITY") {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

enum class Written { Text, Attribute, Verbatim };

// Why a value as written (references not decoded) cannot be in XML, or "".
const char* valueFault(std::string_view v, Written kind) {
    for (std::size_t i = 0; i < v.size();) {
        std::uint32_t c = 0;
        if (!nextCodePoint(v, i, c)) return "bytes that are not UTF-8";
        if (!isXmlChar(c)) return "a character that XML does not allow";
        if (kind == Written::Verbatim) continue;
        if (c == '<') return kind == Written::Attribute ? "'<' in an attribute value" : "'<' in text";
        if (c == '>' && kind == Written::Text && i >= 3 && v.substr(i - 3, 3) == "]]>") return "\"]]>\" in text";
        if (c == '&') {
            const std::size_t end = v.find(';', i);
            if (end == std::string_view::npos || !isReference(v.substr(i, end - i)))
                return "an '&' that starts no entity or character reference";
            i = end + 1;
        }
    }
    return "";
}

// Why the body, which pugixml has read, is still not well-formed XML, or "".
// pugixml is lenient: it keeps unknown references and a bare '&' as text,
// takes the first of two equal attributes, and passes any byte through. So
// the body is read once more without decoding references and every value is
// checked as written. It is read as a fragment so that nothing outside the
// root is dropped unseen: a document has exactly one root element, an
// optional declaration first, a document type before the root, and nothing
// but white space, comments and processing instructions around them.
std::string wellFormedFault(const std::string& text) {
    pugi::xml_document raw;
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata |
                             pugi::parse_fragment | pugi::parse_comments | pugi::parse_declaration |
                             pugi::parse_doctype;
    pugi::xml_parse_result parsed = raw.load_buffer(text.data(), text.size(), options);
    if (!parsed) return std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);

    int roots = 0;
    for (pugi::xml_node n : raw.children()) {
        switch (n.type()) {
        case pugi::node_element: ++roots; break;
        case pugi::node_pcdata:
            if (std::string_view(n.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
                return "text outside the root element";
            break;
        case pugi::node_cdata: return "text outside the root element";
        case pugi::node_declaration:
            if (n != raw.first_child()) return "an XML declaration after the start";
            break;
        case pugi::node_doctype:
            if (roots > 0) return "a document type after the root element";
            // The reader expands no declared entity, so a document that
            // declares one is refused for that, before any reference to it.
            if (declaresEntity(n.value()))
                return "a document type that declares an entity (only XML's predefined entities and character "
                       "references are read)";
            break;
        default: break;
        }
    }
    if (roots != 1) return roots == 0 ? "no root element" : "more than one root element";

    // Every node, depth first, without recursion.
    pugi::xml_node n = raw.first_child();
    std::unordered_set<std::string_view> names;
    while (n) {
        const char* fault = "";
        switch (n.type()) {
        case pugi::node_element:
            names.clear();
            for (pugi::xml_attribute a : n.attributes()) {
                if (!names.insert(a.name()).second) return "an element with two attributes of one name";
                if (*(fault = valueFault(a.value(), Written::Attribute))) break;
            }
            break;
        case pugi::node_pcdata: fault = valueFault(n.value(), Written::Text); break;
        case pugi::node_cdata: fault = valueFault(n.value(), Written::Verbatim); break;
        case pugi::node_comment: {
            std::string_view v = n.value();
            if (v.find("--") != std::string_view::npos || (!v.empty() && v.back() == '-'))
                return "\"--\" inside a comment";
            fault = valueFault(v, Written::Verbatim);
            break;
        }
        default: break;
        }
        if (*fault) return fault;
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling()) n = n.parent();
        if (n) n = n.next_sibling();
    }
    return "";
}

} // namespace

bool readXmlDocument(const std::string& text, pugi::xml_document& doc, std::string& why) {
    pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment);
    if (!parsed) {
        why = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    why = wellFormedFault(text);
    if (!why.empty()) {
        doc.reset();
        return false;
    }
    return true;
}

// All text inside the element, in document order, untrimmed. Walked without
// recursion: a feed may nest as deep as it likes.
std::string xmlInnerText(const pugi::xml_node& element) {
    std::string out;
    pugi::xml_node n = element.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != element && !n.next_sibling()) n = n.parent();
        if (!n || n == element) break;
        n = n.next_sibling();
    }
    return out;
}

} // namespace gw
