// One font (stb_truetype) and, when there is one, its bold face; glyphs are
// rasterised at the pixel size each text is drawn at, so large titles are as
// crisp as small labels. Each size has its own atlas picture; the plain quads
// sample a small white atlas instead.
#pragma once

#include "platform/core/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gw {

class Font {
public:
    // A glyph at one pixel size: its bitmap's box about the pen at the
    // baseline (whole pixels, y down) and where the bitmap lies in the atlas.
    struct Glyph {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int atlasX = 0, atlasY = 0;
        float advance = 0;
    };

    struct Source;

    // The glyphs of one pixel size, rasterised as texts first ask for them.
    class Face {
    public:
        // `fallback` (may be null) draws the characters `source` lacks.
        Face(std::shared_ptr<const Source> source, int pixelSize, std::shared_ptr<const Source> fallback = nullptr);

        // The glyph of `code`, from the fallback font when the font lacks it,
        // the one of '?' when both do. When the
        // atlas is full it starts again empty, and `generation()` changes.
        const Glyph& glyph(char32_t code);
        // The atlas as a picture: white, its alpha the glyphs' coverage. A new
        // picture once glyphs were added since the last call.
        std::shared_ptr<const Texture> texture();
        int pixelSize() const { return pixelSize_; }
        float ascent() const { return ascent_; } // pixels above the baseline
        float lineHeight() const { return lineHeight_; }
        int generation() const { return generation_; }
        int atlasWidth() const { return width_; }
        int atlasHeight() const { return height_; }

    private:
        void reset();
        bool place(int w, int h, int& x, int& y);

        std::shared_ptr<const Source> source_, fallback_;
        int pixelSize_;
        float scale_ = 0, ascent_ = 0, lineHeight_ = 0, fallbackScale_ = 0;
        int width_ = 0, height_ = 0, shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0, generation_ = 0;
        std::vector<std::uint8_t> coverage_; // width_ * height_, rows top to bottom
        std::unordered_map<char32_t, Glyph> glyphs_;
        std::shared_ptr<const Texture> texture_;
    };

    // The largest pixel size rasterised; larger texts scale this one up.
    static constexpr int kMaxPixelSize = 256;
    // The white atlas of plain quads (one byte a pixel).
    static constexpr int kAtlasWidth = 4;
    static constexpr int kAtlasHeight = 4;

    // Reads the TrueType file; on failure returns false with `why`.
    bool load(const std::string& path, std::string& why);
    bool loaded() const { return source_ != nullptr; }
    // Reads the bold face that bold texts use (without one they are drawn
    // twice, a pixel or so apart).
    bool loadBold(const std::string& path, std::string& why);
    bool hasBold() const { return bold_ != nullptr; }
    // Reads the font that draws what the regular and bold faces lack (Chinese,
    // Japanese, Korean, ...), as a phone's system font does.
    bool loadFallback(const std::string& path, std::string& why);
    bool hasFallback() const { return fallback_ != nullptr; }

    // The face of `pixelSize` (1 to kMaxPixelSize), made on first use. Faces
    // are a cache of a few sizes (the frame's thread builds them); one that is
    // let go lives on while a caller holds it.
    std::shared_ptr<Face> face(int pixelSize, bool bold = false) const;
    float whiteU() const { return 0.5f; }
    float whiteV() const { return 0.5f; }
    const std::vector<std::uint8_t>& atlas() const { return white_; }

    // The font the game uses: DejaVu Sans (and DejaVu Sans Bold), from the
    // content folder's fonts/ when it holds one, else where fonts-dejavu-core
    // installs it.
    static std::vector<std::string> defaultPaths(const std::string& contentDir);
    static std::vector<std::string> defaultBoldPaths(const std::string& contentDir);
    // The fallback: Droid Sans Fallback (fonts-droid-fallback), as Android has it.
    static std::vector<std::string> defaultFallbackPaths(const std::string& contentDir);

private:
    static std::shared_ptr<const Source> read(const std::string& path, std::string& why);

    std::shared_ptr<const Source> source_, bold_, fallback_;
    std::vector<std::uint8_t> white_ = std::vector<std::uint8_t>(kAtlasWidth * kAtlasHeight, 255);
    mutable std::map<int, std::shared_ptr<Face>> faces_; // by pixel size * 2, + 1 for bold
    mutable std::uint64_t uses_ = 0;
    mutable std::map<int, std::uint64_t> lastUse_;
};

} // namespace gw
