// One font baked into one glyph atlas (stb_truetype): Latin letters,
// punctuation and a few symbols at one pixel size, scaled for every text
// size. The atlas also holds a white corner that plain quads sample, so
// images and texts draw from the same texture.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace gw {

class Font {
public:
    struct Glyph {
        float x0, y0, x1, y1; // the quad about the pen at the baseline, y down, baked pixels
        float u0, v0, u1, v1; // in the atlas, v down
        float advance;
    };

    static constexpr float kBakeSize = 40;
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasHeight = 1028; // 1024 rows of glyphs, then the white rows

    // Loads and bakes the TrueType file; on failure returns false with `why`.
    bool load(const std::string& path, std::string& why);
    bool loaded() const { return !atlas_.empty(); }

    // The glyph of `code`, the one of '?' when the font lacks it.
    const Glyph* glyph(char32_t code) const;
    float ascent() const { return ascent_; } // baked pixels above the baseline
    float lineHeight() const { return lineHeight_; }
    float whiteU() const { return 2.0f / kAtlasWidth; }
    float whiteV() const { return (kAtlasHeight - 2.0f) / kAtlasHeight; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; } // one byte a pixel, rows top to bottom

    // The font the game uses: DejaVu Sans, from the content folder's fonts/ when
    // it holds one, else where fonts-dejavu-core installs it.
    static std::vector<std::string> defaultPaths(const std::string& contentDir);

private:
    std::vector<std::uint8_t> atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0, lineHeight_ = 0;
};

} // namespace gw
