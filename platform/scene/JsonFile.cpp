// Bounded JSON reading: one pass bounds the nesting while it builds the
// document, or hands over the elements of a long list one at a time.
#include "platform/scene/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace gw {

namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
std::string parseErrorText(const nlohmann::detail::exception& e) {
    std::string error = e.what();
    if (std::size_t close = error.find("] "); error.rfind("[json.", 0) == 0 && close != std::string::npos)
        error = error.substr(close + 2);
    return error;
}

// Counts nesting on the way in and stops at the first syntax error or at
// nesting deeper than the bound, keeping the reason.
struct Bound {
    int depth = 0;
    bool tooDeep = false;
    std::string error;

    bool open() {
        if (++depth > maxJsonNesting) return tooDeep = true, false;
        return true;
    }
    void close() { --depth; }
    bool failed(const nlohmann::detail::exception& e) {
        error = parseErrorText(e);
        return false;
    }
    std::string why() const {
        if (tooDeep) return "nested deeper than " + std::to_string(maxJsonNesting) + " levels";
        return "not valid JSON: " + (error.empty() ? std::string("parse error") : error);
    }
};

// Builds the document in the same pass that bounds its nesting, so nothing
// deeper than the bound is ever built and the text is read once.
struct BoundedDom {
    Bound bound;
    DomBuilder dom;
    explicit BoundedDom(Json& out) : dom(out, false) {}

    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return dom.number_float(v, s); }
    bool string(std::string& v) { return dom.string(v); }
    bool binary(Json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return bound.open() && dom.start_object(n); }
    bool key(std::string& k) { return dom.key(k); }
    bool end_object() { return bound.close(), dom.end_object(); }
    bool start_array(std::size_t n) { return bound.open() && dom.start_array(n); }
    bool end_array() { return bound.close(), dom.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { return bound.failed(e); }
};

// Streams the elements of one array of a top-level object (see streamJsonList).
struct ListStream {
    Bound bound;
    const std::string& listKey;
    const std::function<void(Json&)>& onElement;
    JsonListShape& shape;
    bool atListKey = false; // the next value at depth 1 is the list
    int listDepth = 0;      // depth of the streamed array while inside it (2), else 0
    Json element;
    std::optional<DomBuilder> dom; // builds the element being read

    ListStream(const std::string& key, const std::function<void(Json&)>& visit, JsonListShape& s)
        : listKey(key), onElement(visit), shape(s) {}

    template <class F>
    bool scalar(F&& build) {
        if (dom) return build(*dom), finishIfDone();
        if (listDepth && bound.depth == listDepth) {
            Json value;
            DomBuilder one(value, false);
            build(one);
            onElement(value);
            return true;
        }
        if (bound.depth == 1 && atListKey) atListKey = false, shape.listIsArray = false;
        return true;
    }
    bool finishIfDone() {
        if (dom && bound.depth == listDepth) {
            dom.reset();
            onElement(element);
            element = Json();
        }
        return true;
    }
    bool open(bool object, std::size_t n) {
        if (!bound.open()) return false;
        const int depth = bound.depth; // depth of the container now opened
        if (dom) return object ? dom->start_object(n) : dom->start_array(n);
        if (depth == 1) {
            shape.topIsObject = object;
            return true;
        }
        if (depth == 2 && atListKey) {
            atListKey = false;
            if (!object && shape.topIsObject) {
                shape.listIsArray = true;
                listDepth = 2;
            }
            return true;
        }
        if (listDepth && depth == listDepth + 1) {
            dom.emplace(element, false);
            return object ? dom->start_object(n) : dom->start_array(n);
        }
        return true;
    }
    bool close(bool object) {
        if (dom) {
            object ? dom->end_object() : dom->end_array();
            bound.close();
            return finishIfDone();
        }
        if (listDepth && bound.depth == listDepth) listDepth = 0;
        bound.close();
        return true;
    }

    bool null() {
        return scalar([](DomBuilder& d) { d.null(); });
    }
    bool boolean(bool v) {
        return scalar([&](DomBuilder& d) { d.boolean(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([&](DomBuilder& d) { d.number_integer(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([&](DomBuilder& d) { d.number_unsigned(v); });
    }
    bool number_float(Json::number_float_t v, const std::string& s) {
        return scalar([&](DomBuilder& d) { d.number_float(v, s); });
    }
    bool string(std::string& v) {
        return scalar([&](DomBuilder& d) { d.string(v); });
    }
    bool binary(Json::binary_t& v) {
        return scalar([&](DomBuilder& d) { d.binary(v); });
    }
    bool start_object(std::size_t n) { return open(true, n); }
    bool start_array(std::size_t n) { return open(false, n); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }
    bool key(std::string& k) {
        if (dom) return dom->key(k);
        if (bound.depth != 1) return true;
        if (k == listKey) {
            ++shape.listCount;
            atListKey = true;
        } else {
            shape.otherKeys.insert(k);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { return bound.failed(e); }
};

} // namespace

bool parseJsonText(const std::string& text, Json& out, std::string& why) {
    try {
        BoundedDom builder(out);
        if (!Json::sax_parse(text, &builder)) {
            why = builder.bound.why();
            out = Json();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

bool streamJsonList(const std::string& text, const std::string& listKey, const std::function<void(Json&)>& onElement,
                    JsonListShape& shape, std::string& why) {
    shape = JsonListShape{};
    try {
        ListStream stream(listKey, onElement, shape);
        if (!Json::sax_parse(text, &stream)) {
            why = stream.bound.why();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

bool readTextFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return why = "cannot be read", false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return why = "cannot be read", false;
    if (size > maxJsonFileBytes)
        return why = "is larger than " + std::to_string(maxJsonFileBytes / (1024 * 1024)) + " MB", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot be read", false;
    // Read straight into the text: no second copy of a large file.
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.bad()) return why = "cannot be read", false;
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A file that grew since it was measured is read to its end.
    if (in && in.peek() != std::char_traits<char>::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += rest.str();
    }
    return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& why) {
    std::string text;
    if (!readTextFile(path, text, why)) return false;
    return parseJsonText(text, out, why);
}

} // namespace gw
