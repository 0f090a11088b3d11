// Reading whole JSON documents from content files: one pass bounds the
// nesting while it builds the document; the file read is bounded in size.
#include "platform/scene/JsonFile.h"

#include "platform/scene/JsonBound.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace gw {

namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;
using json_bound::Bound;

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

} // namespace

bool parseJsonText(const std::string& text, Json& out, std::string& why) {
    try {
        BoundedDom builder(out);
        // Hand-written files may carry comments (// and /* */); they are no part of the data.
        if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, true)) {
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
