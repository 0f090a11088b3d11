// The markup of texts: the tags a text may hold (<b>, <i>, <color=#RRGGBB[AA]>
// or <color=name>, <size=N> and their closings) split from the characters
// they style. Every piece between '<' and the next '>' counts as a tag, the
// same rule the text reveal uses, so no tag is ever drawn as characters.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace gw {

struct StyledChar {
    char32_t code = 0;
    Color color;
    float sizeScale = 1; // relative to the text's font size
    bool bold = false;
};

// The characters of `text` (UTF-8; a broken sequence reads as U+FFFD) with
// their styles, starting from `base`.
std::vector<StyledChar> parseRichText(std::string_view text, Color base, int fontSize);

// The characters of `text` as written, markup included, all in `base`: how
// text from outside is shown.
std::vector<StyledChar> plainText(std::string_view text, Color base);

} // namespace gw
