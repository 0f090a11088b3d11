// Reading JSON documents from content files: size and nesting are bounded, and
// every failure comes back as a text for the caller's error line, never as an
// exception.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace gw {

// Deeper documents are refused before a value is built, so nothing that walks
// a document recursively later can run out of stack on a hostile file.
inline constexpr int maxJsonNesting = 512;
// Content files are small; anything larger is a mistake or an attack.
inline constexpr std::size_t maxJsonFileBytes = 64u * 1024 * 1024;

// Parses `text`; on failure returns false and fills `why` (e.g. "not valid
// JSON: parse error at line 1, column 4: ...").
bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& why);

// Reads and parses the file at `path`; on failure returns false and fills
// `why` ("cannot be read", "is larger than ...", or a parse error).
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& why);

} // namespace gw
