// One font (stb_truetype) and, when there is one, its bold face; glyphs are
// rasterised at the pixel size each text is drawn at, so large titles are as
// crisp as small labels. Each size packs its glyphs into atlas pages, all the
// font's pages sharing one memory budget; the plain quads sample a small
// white atlas instead.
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
    // baseline (whole pixels, y down) and where the bitmap lies in the atlas:
    // page `page` (-1: not in any page, because it has no pixels or because
    // the atlas budget was spent on glyphs drawn in the same frame).
    struct Glyph {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int atlasX = 0, atlasY = 0;
        int page = -1;
        float advance = 0;
    };

    struct Source;
    struct Pool;

    // The glyphs of one pixel size, rasterised as texts first ask for them.
    class Face {
    public:
        // `fallback` (may be null) draws the characters `source` lacks.
        Face(std::shared_ptr<const Source> source, int pixelSize, std::shared_ptr<const Source> fallback,
             std::shared_ptr<Pool> pool);
        ~Face();
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        // The box and advance of `code` without rasterising it (from the
        // fallback font when the font lacks it, the '?' when both do).
        Glyph metrics(char32_t code);
        // The glyph of `code` placed in a page, rasterised on first use. A
        // full atlas takes a new page while the budget lasts, else the page
        // used longest ago (never one used in this frame) is emptied for it;
        // when every page was used in this frame the glyph is dropped
        // (page -1) and counted.
        Glyph glyph(char32_t code);
        // Page `page` as a picture: white, its alpha the glyphs' coverage.
        // The same picture until glyphs are added to the page; a picture
        // handed out is never changed (a new one replaces it).
        std::shared_ptr<const Texture> texture(int page);
        int pixelSize() const { return pixelSize_; }
        float ascent() const { return ascent_; } // pixels above the baseline
        float lineHeight() const { return lineHeight_; }
        int pageSize() const { return pageSize_; } // pages are square

    private:
        struct Page;
        struct Found {
            const Source* source;
            float scale;
            int index;
        };
        Found find(char32_t code) const;
        Page* pageFor(int w, int h, int& x, int& y);
        void forget(Page& page);

        std::shared_ptr<const Source> source_, fallback_;
        std::shared_ptr<Pool> pool_;
        int pixelSize_;
        int pageSize_ = 0;
        float scale_ = 0, ascent_ = 0, lineHeight_ = 0, fallbackScale_ = 0;
        std::unordered_map<char32_t, Glyph> metrics_; // a cache, emptied when it grows large
        std::unordered_map<char32_t, Glyph> placed_;  // glyphs in a page
        std::map<int, std::unique_ptr<Page>> pages_;  // by id
        int nextPage_ = 0;
        friend struct Pool;
    };

    // The largest pixel size rasterised; larger texts scale this one up.
    static constexpr int kMaxPixelSize = 256;
    // The white atlas of plain quads (one byte a pixel).
    static constexpr int kAtlasWidth = 4;
    static constexpr int kAtlasHeight = 4;
    // What the pages of all sizes may hold together, in bytes of their pictures.
    static constexpr std::size_t kAtlasBudget = std::size_t(64) << 20;

    Font();
    ~Font();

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

    // A new frame: pages used in an earlier frame may be emptied for new glyphs.
    void beginFrame() const;
    // Glyphs dropped in this frame for want of atlas room.
    std::size_t droppedThisFrame() const;
    // Whether this frame's drops start a run of frames with drops (the one
    // time worth a log line); false when the frame before dropped too.
    bool dropsBegan() const;
    // Bytes the pages of every size hold now.
    std::size_t atlasBytes() const;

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
    std::shared_ptr<Pool> pool_;
    std::vector<std::uint8_t> white_ = std::vector<std::uint8_t>(kAtlasWidth * kAtlasHeight, 255);
    mutable std::map<int, std::shared_ptr<Face>> faces_; // by pixel size * 2, + 1 for bold
    mutable std::uint64_t uses_ = 0;
    mutable std::map<int, std::uint64_t> lastUse_;
};

} // namespace gw
