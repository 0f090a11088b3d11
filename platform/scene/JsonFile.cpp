// Bounded JSON reading: a first pass measures nesting without building
// anything, the second builds the document.
#include "platform/scene/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace gw {

namespace {

using Json = nlohmann::json;

// A SAX pass that builds nothing: it stops at the first syntax error or at
// nesting deeper than the bound, and keeps the reason.
struct NestingCheck {
    int depth = 0;
    bool tooDeep = false;
    std::string error;

    bool open() {
        if (++depth > maxJsonNesting) return tooDeep = true, false;
        return true;
    }
    bool close() { return --depth, true; }

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return open(); }
    bool key(std::string&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (std::size_t close = error.find("] "); error.rfind("[json.", 0) == 0 && close != std::string::npos)
            error = error.substr(close + 2);
        return false;
    }
};

} // namespace

bool parseJsonText(const std::string& text, Json& out, std::string& why) {
    try {
        NestingCheck check;
        if (!Json::sax_parse(text, &check)) {
            if (check.tooDeep)
                why = "nested deeper than " + std::to_string(maxJsonNesting) + " levels";
            else
                why = "not valid JSON: " + (check.error.empty() ? std::string("parse error") : check.error);
            return false;
        }
        out = Json::parse(text, nullptr, false);
        if (out.is_discarded()) return why = "not valid JSON", false;
        return true;
    } catch (const std::exception& e) {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

bool readJsonFile(const std::string& path, Json& out, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return why = "cannot be read", false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return why = "cannot be read", false;
    if (size > maxJsonFileBytes)
        return why = "is larger than " + std::to_string(maxJsonFileBytes / (1024 * 1024)) + " MB", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot be read", false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return why = "cannot be read", false;
    return parseJsonText(text.str(), out, why);
}

} // namespace gw
