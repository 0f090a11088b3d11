// Rasterising glyphs per pixel size with stb_truetype (Debian's libstb holds
// the code) and packing them into each size's atlas, shelf by shelf.
#include "platform/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace gw {

// The parsed font keeps pointing into `ttf`, so those bytes must stay in place and unchanged as
// long as `info` is used. The three metrics are in the font's own units, with `descent` normally
// negative.
struct Font::Source {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
};

namespace {

constexpr int kPad = 1; // empty pixels kept around each glyph, so filtering never bleeds
// At the widest atlas, 2048 by 4096, the coverage takes 8 MiB and its RGBA picture 32 MiB.
constexpr int kMaxAtlasRows = 4096;
constexpr std::size_t kMaxFaces = 24; // sizes kept at once; the one used longest ago goes first

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

} // namespace

std::vector<std::string> Font::defaultPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::vector<std::string> Font::defaultBoldPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

std::vector<std::string> Font::defaultFallbackPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DroidSansFallbackFull.ttf",
            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
}

std::shared_ptr<const Font::Source> Font::read(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot read " + path, nullptr;
    auto source = std::make_shared<Source>();
    source->ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* data = source->ttf.data();
    // The size is tested first because the stb calls read the header without knowing how long the
    // buffer is.
    if (source->ttf.size() < 12 || stbtt_GetNumberOfFonts(data) < 1 ||
        !stbtt_InitFont(&source->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        return why = path + " is not a TrueType font", nullptr;
    stbtt_GetFontVMetrics(&source->info, &source->ascent, &source->descent, &source->gap);
    if (source->ascent - source->descent <= 0) return why = path + " has no usable line height", nullptr;
    return source;
}

bool Font::load(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
    // Cached faces hold glyphs of the previous font, so they go, but only once the new file has
    // been read: a failed load leaves everything as it was. A face still held by a caller keeps
    // its old source alive.
    faces_.clear();
    lastUse_.clear();
    source_ = std::move(source);
    return true;
}

bool Font::loadBold(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
    faces_.clear();
    lastUse_.clear();
    bold_ = std::move(source);
    return true;
}

bool Font::loadFallback(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
    faces_.clear();
    lastUse_.clear();
    fallback_ = std::move(source);
    return true;
}

std::shared_ptr<Font::Face> Font::face(int pixelSize, bool bold) const {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Without a bold font the request shares the regular face and its key. Size 20 has key 40, or
    // 41 when bold.
    bold = bold && bold_;
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    // Stamped before the lookup, so hits count as uses too. A new key is thus in `lastUse_` before
    // it has a face, which is why the eviction scan below skips it.
    lastUse_[key] = ++uses_;
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    if (faces_.size() >= kMaxFaces) {
        auto oldest = lastUse_.end();
        for (auto i = lastUse_.begin(); i != lastUse_.end(); ++i)
            if (i->first != key && (oldest == lastUse_.end() || i->second < oldest->second)) oldest = i;
        faces_.erase(oldest->first);
        lastUse_.erase(oldest);
    }
    return faces_.emplace(key, std::make_shared<Face>(bold ? bold_ : source_, pixelSize, fallback_)).first->second;
}

Font::Face::Face(std::shared_ptr<const Source> source, int pixelSize, std::shared_ptr<const Source> fallback)
    : source_(std::move(source)), fallback_(std::move(fallback)), pixelSize_(pixelSize) {
    scale_ = stbtt_ScaleForPixelHeight(&source_->info, float(pixelSize));
    // The fallback's glyphs at the same line height, so its characters sit on the same lines.
    if (fallback_) fallbackScale_ = stbtt_ScaleForPixelHeight(&fallback_->info, float(pixelSize));
    ascent_ = source_->ascent * scale_;
    // Subtracting the negative descent adds the depth below the baseline.
    lineHeight_ = (source_->ascent - source_->descent + source_->gap) * scale_;
    // About a dozen glyphs a shelf.
    width_ = std::clamp(powerOfTwoAtLeast(pixelSize * 12), 256, 2048);
    reset();
}

// Every atlas position handed out before is void after this, which the changed generation tells
// callers. The constructor comes through here too, so a new face starts at generation 1.
void Font::Face::reset() {
    height_ = std::min(kMaxAtlasRows, powerOfTwoAtLeast(2 * (pixelSize_ + 2 * kPad) + 2));
    coverage_.assign(std::size_t(width_) * height_, 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    texture_.reset();
    ++generation_;
}

// Finds room for a padded w by h box and returns the position inside the padding. A box that no
// longer fits the row opens a new shelf below the tallest glyph of the current one.
bool Font::Face::place(int w, int h, int& x, int& y) {
    w += 2 * kPad;
    h += 2 * kPad;
    if (w > width_) return false;
    if (shelfX_ + w > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    while (shelfY_ + h > height_) {
        if (height_ >= kMaxAtlasRows) return false;
        height_ = std::min(kMaxAtlasRows, height_ * 2);
        // The width never changes, so growing only appends empty rows and the glyphs already
        // placed keep their pixel positions.
        coverage_.resize(std::size_t(width_) * height_, 0);
    }
    x = shelfX_ + kPad;
    y = shelfY_ + kPad;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// The returned reference survives later insertions into the map, but not a reset, which any call
// for a new glyph may cause.
const Font::Glyph& Font::Face::glyph(char32_t code) {
    if (auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
    const stbtt_fontinfo* info = &source_->info;
    float scale = scale_;
    int index = stbtt_FindGlyphIndex(info, int(code));
    if (index == 0 && fallback_ && code != U'\u00A0') {
        if (int other = stbtt_FindGlyphIndex(&fallback_->info, int(code))) {
            info = &fallback_->info;
            scale = fallbackScale_;
            index = other;
        }
    }
    if (index == 0 && code != U'?') {
        // A code neither font has shows as '?' (a no-break space as a space).
        Glyph stand = glyph(code == U'\u00A0' ? U' ' : U'?');
        // Stored under the missing code as well, so the next request is a plain map hit on the
        // same atlas spot.
        return glyphs_[code] = stand;
    }
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    g.advance = advance * scale;
    stbtt_GetGlyphBitmapBox(info, index, scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
    int w = g.x1 - g.x0, h = g.y1 - g.y0;
    if (w > 0 && h > 0) {
        if (!place(w, h, g.atlasX, g.atlasY)) {
            reset(); // full: start again with this glyph; the texts of the frame ask again
            // Too big even for an empty atlas: cached with no box but its advance, so the text
            // keeps its spacing.
            if (!place(w, h, g.atlasX, g.atlasY)) return glyphs_[code] = Glyph{0, 0, 0, 0, 0, 0, g.advance};
        }
        stbtt_MakeGlyphBitmap(info, &coverage_[std::size_t(g.atlasY) * width_ + g.atlasX], w, h, width_, scale, scale,
                              index);
        texture_.reset();
    } else {
        // Glyphs without pixels, such as a space, take no atlas room and only move the pen.
        g.x1 = g.x0;
        g.y1 = g.y0;
    }
    return glyphs_[code] = g;
}

std::shared_ptr<const Texture> Font::Face::texture() {
    if (texture_) return texture_;
    auto t = std::make_shared<Texture>();
    t->width = width_;
    t->height = height_;
    t->rgba.resize(coverage_.size() * 4);
    for (std::size_t i = 0; i < coverage_.size(); ++i) {
        // Empty pixels are white too, so filtering at a glyph's edge blends only the alpha and
        // does not darken the colour.
        t->rgba[i * 4] = t->rgba[i * 4 + 1] = t->rgba[i * 4 + 2] = 255;
        t->rgba[i * 4 + 3] = coverage_[i];
    }
    texture_ = std::move(t);
    return texture_;
}

} // namespace gw
