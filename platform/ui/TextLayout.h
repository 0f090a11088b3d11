// A text's characters laid out in lines of glyphs: a font of the chain chosen
// for each grapheme cluster, runs shaped by HarfBuzz (Arabic joined,
// Devanagari and Thai shaped), each line in the bidirectional order FriBidi
// gives (right-to-left runs and mixed lines in reading order), lines broken
// at spaces and beside Chinese, Japanese and Korean characters, and only
// between grapheme clusters.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

#include <memory>
#include <vector>

namespace gw {

struct LaidGlyph {
    std::shared_ptr<Font::Face> face;
    int font = 0; // of the face's chain
    unsigned index = 0;
    float x = 0, y = 0;        // the glyph's origin from the line's start on its baseline (pixels, y up)
    float stretch = 1;         // beyond the largest face's size, that face's glyph scaled up
    std::size_t character = 0; // the styled character it stands for (its colour, its boldness)
};

struct LaidLine {
    std::vector<LaidGlyph> glyphs; // left to right, as drawn
    float width = 0, height = 0;
};

// `size`: the text's size in pixels; lines wrap at `width` when `wrap` is on
// (a word wider than the line stays whole and overflows).
std::vector<LaidLine> layoutText(const Font& font, const std::vector<StyledChar>& chars, float size, bool wrap,
                                 float width);

} // namespace gw
