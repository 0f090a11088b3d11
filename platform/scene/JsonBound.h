// How both JSON readers of content files (the whole document, a streamed
// list) bound nesting and word a parse error. Private to platform/scene.
#pragma once

#include "platform/scene/JsonFile.h"

#include <string>

namespace gw::json_bound {

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
inline std::string parseErrorText(const nlohmann::detail::exception& e) {
    std::string error = e.what();
    if (std::size_t close = error.find("] "); error.rfind("[json.", 0) == 0 && close != std::string::npos)
        error = error.substr(close + 2);
    return error;
}

// The likely slip behind a parse error of a hand-written file, after the
// reader's own words: a value where the reader wanted the end of an object or
// a list is most often a missing comma, the end where it wanted a value a
// comma too many, and the end of the file inside a list an unclosed bracket.
inline std::string likelySlip(const std::string& error) {
    auto has = [&](const char* part) { return error.find(part) != std::string::npos; };
    if (has("invalid comment")) return " (a /* comment left open, or a lone / ?)";
    if (has("unexpected end of input"))
        return has("; expected ']'") || has("; expected '}'") ? " (a closing bracket missing at the end?)" : "";
    if (has("; expected ':'")) return " (a colon missing before it?)";
    if ((has("; expected '}'") && !has("unexpected '}'")) || (has("; expected ']'") && !has("unexpected ']'")))
        return " (a comma missing before it?)";
    if (has("unexpected '}'; expected string literal") || has("unexpected ']'; expected '[', '{', or a literal"))
        return " (a comma too many before it?)";
    return {};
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
        return "not valid JSON: " + (error.empty() ? std::string("parse error") : error + likelySlip(error));
    }
};

} // namespace gw::json_bound
