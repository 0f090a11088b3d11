// How a value of scene data is named in error lines: "the text "3"", "the
// number 2.5", "an array of 2 values".
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace gw {

// What `value` is, in words, for lines such as `expects an integer, got the text "3"`.
// Texts are quoted as the log quotes outside input, and cut when long.
std::string valueText(const nlohmann::json& value);

} // namespace gw
