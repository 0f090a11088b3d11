// The text a reveal shows part way: visible characters counted as UTF-8 code
// points, rich-text tags ("<b>", "</color>") kept whole and never counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gw::tween {

// Number of visible characters of `text` (code points outside tags).
std::size_t visibleLength(std::string_view text);

// `text` cut after its first round(progress * visibleLength) visible
// characters, with every tag that comes before the next hidden character (so
// a closing tag right after the last shown character is shown too).
// Progress 0 keeps only the leading tags; progress 1 gives `text` unchanged.
std::string revealText(std::string_view text, float progress);

} // namespace gw::tween
