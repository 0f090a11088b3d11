// A text's characters laid out in lines of glyphs: a font of the chain chosen
// for each grapheme cluster, runs shaped by HarfBuzz (Arabic joined,
// Devanagari and Thai shaped), each line in the bidirectional order FriBidi
// gives (right-to-left runs and mixed lines in reading order), lines broken
// at spaces and beside Chinese, Japanese and Korean characters (a word wider
// than the line anywhere), and only between grapheme clusters.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gw {

struct LaidGlyph {
    // The face it was shaped in, not kept alive by the layout: when it has
    // gone, the font's face of `pixelSize` and `bold` draws it.
    std::weak_ptr<Font::Face> face;
    int pixelSize = 0;
    bool bold = false;
    int font = 0; // of the face's chain
    unsigned index = 0;
    float x = 0, y = 0;        // the glyph's origin from the line's start on its baseline (pixels, y up)
    float stretch = 1;         // beyond the largest face's size, that face's glyph scaled up
    std::size_t character = 0; // the styled character it stands for (its colour, its boldness)
};

struct LaidLine {
    std::vector<LaidGlyph> glyphs; // left to right, as drawn
    float width = 0, height = 0;
    std::size_t first = 0, last = 0; // the styled characters it shows, [first, last)
};

// `size`: the text's size in pixels; lines wrap at `width` when `wrap` is on
// (a word wider than the line breaks between its grapheme clusters).
std::vector<LaidLine> layoutText(const Font& font, const std::vector<StyledChar>& chars, float size, bool wrap,
                                 float width);

// The layouts of the texts drawn lately, so a text that stays as it is is
// not shaped again every frame. Kept for the frame's thread, by the font.
struct Font::LayoutCache {
    // What layoutText gives; `key` names everything the layout depends on
    // but the characters' codes, sizes and boldness (the text, say, with its
    // size and markup flag). Long texts are laid out anew each time.
    const std::vector<LaidLine>& lines(const Font& font, const std::string& key, const std::vector<StyledChar>& chars,
                                       float size, bool wrap, float width);
    // A new frame: layouts unused for a while go.
    void nextFrame();
    // Whether the text of `key` is cut for its length for the first time
    // lately (the one time worth a log line).
    bool newlyCut(const std::string& key);

private:
    struct Entry {
        std::vector<LaidLine> lines;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<LaidLine> uncached_;
    std::vector<std::size_t> cut_; // hashes of the texts cut lately
    std::uint64_t frame_ = 0;
};

} // namespace gw
