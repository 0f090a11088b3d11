// One font and, when there is one, its bold face, and a chain of fallback
// fonts for the scripts they lack; glyphs shaped by HarfBuzz and rasterised
// by FreeType at the pixel size each text is drawn at, so large titles are as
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
    struct LayoutCache; // texts laid out lately (TextLayout)

    // The glyphs of one pixel size, rasterised as texts first ask for them.
    class Face {
    public:
        // `chain`: the face's own font first, then the fallbacks that draw
        // what it lacks, in the order they are asked.
        Face(std::vector<std::shared_ptr<const Source>> chain, int pixelSize, std::shared_ptr<Pool> pool);
        ~Face();
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        // A glyph as shaping gives it: glyph `index` of font `font` of the
        // chain, the pen's advance and the glyph's offset from the pen
        // (pixels, y up), and the character it stands for (`cluster`).
        struct Shaped {
            int font = 0;
            unsigned index = 0;
            std::uint32_t cluster = 0;
            float advance = 0, dx = 0, dy = 0;
        };
        // The font of the chain that has a glyph for `code`, or -1.
        int fontFor(char32_t code) const;
        // The glyph of `code` alone, unshaped: its font and index (the '?'
        // of the face's own font when no font has it).
        void nominal(char32_t code, int& font, unsigned& index) const;
        // Shapes `text[begin, end)` (the rest of `text` is context, for
        // joining) in font `font`, right to left or not, in `script` (an ISO
        // 15924 tag as HarfBuzz has it); glyphs in visual order, appended to `out`.
        void shape(const std::vector<char32_t>& text, std::size_t begin, std::size_t end, int font, bool rightToLeft,
                   std::uint32_t script, std::vector<Shaped>& out);

        // The box and advance of a glyph without rasterising it.
        Glyph metrics(int font, unsigned index);
        // The glyph placed in a page, rasterised on first use with the pen
        // `penFraction` of a pixel (0 to 1) right of a whole pixel. A full
        // atlas takes a new page while the budget lasts, else the page used
        // longest ago (never one used in this frame) is emptied for it; when
        // every page was used in this frame the glyph is dropped (page -1)
        // and counted.
        Glyph glyph(int font, unsigned index, float penFraction = 0);
        // The same for the glyph of one character alone, unshaped (from a
        // fallback when the font lacks it, the '?' when every font does).
        Glyph metrics(char32_t code);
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
        Page* pageFor(int w, int h, int& x, int& y);
        void forget(Page& page);

        std::vector<std::shared_ptr<const Source>> chain_;
        std::vector<float> scales_; // pixels per font unit, for each font of the chain
        std::shared_ptr<Pool> pool_;
        int pixelSize_;
        int pageSize_ = 0;
        float ascent_ = 0, lineHeight_ = 0;
        std::unordered_map<std::uint64_t, Glyph> metrics_; // a cache, emptied when it grows large
        std::unordered_map<std::uint64_t, Glyph> placed_;  // glyphs in a page
        std::map<int, std::unique_ptr<Page>> pages_;       // by id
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

    // Reads the TrueType (or OpenType) file; on failure returns false with `why`.
    bool load(const std::string& path, std::string& why);
    bool loaded() const { return source_ != nullptr; }
    // Reads the bold face that bold texts use (without one they are drawn
    // twice, a pixel or so apart).
    bool loadBold(const std::string& path, std::string& why);
    bool hasBold() const { return bold_ != nullptr; }
    // Adds a font that draws what the regular and bold faces and the
    // fallbacks read before it lack (Chinese, Japanese, Korean, Devanagari,
    // Thai, ...), as a phone's system fonts do.
    bool loadFallback(const std::string& path, std::string& why);
    bool hasFallback() const { return !fallbacks_.empty(); }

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
    // The layouts of texts drawn lately, made on first use.
    LayoutCache& layouts() const;

    // The font the game uses: DejaVu Sans (and DejaVu Sans Bold), from the
    // content folder's fonts/ when it holds one, else where fonts-dejavu-core
    // installs it.
    static std::vector<std::string> defaultPaths(const std::string& contentDir);
    static std::vector<std::string> defaultBoldPaths(const std::string& contentDir);
    // The fallbacks, each from the content folder's fonts/ when it holds it,
    // else where its package installs it, those found in the order they are
    // asked: Droid Sans Fallback (fonts-droid-fallback: Chinese, Japanese,
    // Korean, as Android has it), Lohit Devanagari (fonts-lohit-deva),
    // Arundina Sans (fonts-arundina: Thai, drawn to match DejaVu Sans).
    static std::vector<std::string> defaultFallbackPaths(const std::string& contentDir);

private:
    static std::shared_ptr<const Source> read(const std::string& path, std::string& why);

    std::shared_ptr<const Source> source_, bold_;
    std::vector<std::shared_ptr<const Source>> fallbacks_;
    std::shared_ptr<Pool> pool_;
    std::vector<std::uint8_t> white_ = std::vector<std::uint8_t>(kAtlasWidth * kAtlasHeight, 255);
    mutable std::map<int, std::shared_ptr<Face>> faces_; // by pixel size * 2, + 1 for bold
    mutable std::uint64_t uses_ = 0;
    mutable std::map<int, std::uint64_t> lastUse_;
    mutable std::shared_ptr<LayoutCache> layouts_;
};

} // namespace gw
