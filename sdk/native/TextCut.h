// Cutting a native ad's text to what a layout shows: counted in UTF-16 code
// units, as the ad network counts characters, never splitting what a reader
// takes for one character (an emoji of several code points, a flag, a letter
// and its marks).
#pragma once

#include <cstddef>
#include <string>

namespace gw {

// The text's length in UTF-16 code units. A byte that does not begin a valid
// UTF-8 sequence counts as one unit (it shows as one replacement character).
std::size_t utf16Length(const std::string& utf8);

// A text longer than `units` becomes its first `units` code units followed by
// "..."; a cut that would fall inside a grapheme cluster (a two-unit
// character too) leaves that whole cluster out. A shorter text is returned
// unchanged. In a cut text, bytes that are not valid UTF-8 become U+FFFD, so
// the result is always valid.
std::string cutToUnits(const std::string& utf8, std::size_t units);

// The text with every byte that does not begin a valid UTF-8 sequence made
// U+FFFD (one each); a valid text is returned unchanged.
std::string validUtf8(const std::string& text);

} // namespace gw
