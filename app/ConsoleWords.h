// The words of a console line: blanks, quoted texts, comments, counts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gw {

// White space and control characters alike separate words and are trimmed:
// a line of a lone vertical tab, form feed or escape is a blank line.
bool isConsoleBlank(char c);

struct ConsoleToken {
    std::string text;
    std::size_t start; // where the word starts in the line
};

// Words separated by blanks; a double-quoted text (JSON escapes) is one word.
std::vector<ConsoleToken> tokenizeConsoleLine(const std::string& line);

// Drops a comment: a '#' at the start of a word, outside quotes.
std::string stripConsoleComment(const std::string& line);

std::string trimConsoleBlanks(const std::string& s);

// A count of frames or an index; a count that does not fit a 32-bit integer
// is refused (std::invalid_argument, "WHAT expects a count, not ...") rather
// than running (nearly) forever.
long parseConsoleCount(const std::string& what, const std::string& text);

} // namespace gw
