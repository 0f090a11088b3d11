// A text setting that must never be shown: scene data and the console can set
// it, but reading it back (console `get`, scene dumps) yields a mask.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <string>

namespace gw {

struct SecretText {
    std::string value;
    bool assigned = false; // set by scene data; otherwise the app's setting is the default
};

template <>
struct FieldCodec<SecretText> {
    static constexpr bool isReference = false;
    static constexpr const char* kind = "text";
    static Json write(const SecretText& s) { return s.value.empty() ? Json("") : Json("(hidden)"); }
    static bool read(SecretText& s, const Json& v, RefReader&, std::string& why) {
        if (!v.is_string()) return why = "expects a text", false;
        s.value = v.get<std::string>();
        s.assigned = true;
        return true;
    }
};

} // namespace gw
