// Reading JSON documents from content files: size and nesting are bounded, and
// every failure comes back as a text for the caller's error line, never as an
// exception.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <set>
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

// Reads the file at `path` as text, with the bounds and failure texts of readJsonFile.
bool readTextFile(const std::string& path, std::string& text, std::string& why);

// What a streamed read found around the list it streamed.
struct JsonListShape {
    bool topIsObject = false;        // the document is an object
    int listCount = 0;               // how often the list's key appears in it
    bool listIsArray = false;        // the list's value is an array
    std::set<std::string> otherKeys; // its other keys, sorted
};

// Parses `text` (an object holding an array under `listKey`, such as a scene's
// "objects") with the bounds and failure texts of parseJsonText, handing each
// element of that array to `onElement` as soon as it is complete, so that the
// whole document is never held at once. The elements are handed over before
// the end of the text is checked: on failure (false, `why` filled) the caller
// drops what it made of them. A quick reader of plain JSON goes first; when it
// gives up after handing elements over, `onRestart` runs (the caller drops what
// it made of them) and the full parser hands every element over again.
// `shape` tells whether the document had the expected form; other values are
// checked for syntax and skipped.
bool streamJsonList(const std::string& text, const std::string& listKey,
                    const std::function<void(nlohmann::json&)>& onElement, const std::function<void()>& onRestart,
                    JsonListShape& shape, std::string& why);

} // namespace gw
