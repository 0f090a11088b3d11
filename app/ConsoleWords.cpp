// Splitting a console line into words.
#include "app/ConsoleWords.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace gw {

bool isConsoleBlank(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass as blanks without
    // this cast.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

std::vector<ConsoleToken> tokenizeConsoleLine(const std::string& line) {
    std::vector<ConsoleToken> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isConsoleBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        // Only a quote that begins a word groups blanks: a"b c" splits into a"b and c".
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            // Steps over the closing quote; the clamp covers a missing one, or a final backslash
            // whose skip of two overshot the end.
            i = std::min(i + 1, line.size());
        } else {
            while (i < line.size() && !isConsoleBlank(line[i])) ++i;
        }
        // The text keeps its quotes and escapes undecoded.
        tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

std::string stripConsoleComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '\\') {
            // Skips the escaped character, so \" does not end the quoted text.
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted && (i == 0 || isConsoleBlank(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string trimConsoleBlanks(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && isConsoleBlank(s[a])) ++a;
    while (b > a && isConsoleBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

long parseConsoleCount(const std::string& what, const std::string& text) {
    char* end = nullptr;
    // strtol never clears errno, so an old ERANGE would reject a good count.
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol gives 0 with end at the terminator, as for a valid
    // number.
    if (text.empty() || *end != '\0' || n < 0 || errno == ERANGE || n > INT32_MAX)
        throw std::invalid_argument(what + " expects a count, not \"" + text + "\"");
    return n;
}

} // namespace gw
