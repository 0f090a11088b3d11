// Rasterising glyphs per pixel size with stb_truetype (Debian's libstb holds
// the code) and packing them into atlas pages, shelf by shelf, within one
// budget for the whole font.
#include "platform/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace gw {

struct Font::Source {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
};

namespace {

constexpr int kPad = 1; // empty pixels kept around each glyph, so filtering never bleeds
constexpr int kMaxPageSize = 1024;
constexpr std::size_t kMaxMetrics = 16384; // cached boxes and advances per size before the cache starts again
constexpr std::size_t kMaxFaces = 24;      // sizes kept at once; the one used longest ago goes first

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
    if (source->ttf.size() < 12 || stbtt_GetNumberOfFonts(data) < 1 ||
        !stbtt_InitFont(&source->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        return why = path + " is not a TrueType font", nullptr;
    stbtt_GetFontVMetrics(&source->info, &source->ascent, &source->descent, &source->gap);
    if (source->ascent - source->descent <= 0) return why = path + " has no usable line height", nullptr;
    return source;
}

// Every page of every face of one font: the budget they share, the frame
// count that tells which pages the current frame uses, and the drops.
struct Font::Face::Page {
    Face* owner = nullptr;
    int id = 0;
    std::uint64_t lastFrame = 0;
    std::shared_ptr<Texture> pixels;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::vector<std::uint64_t> keys; // the glyphs placed in it
    std::size_t bytes() const { return pixels->rgba.size(); }
};

struct Font::Pool {
    std::uint64_t frame = 1;
    std::size_t bytes = 0;
    std::size_t dropped = 0, droppedBefore = 0;
    std::vector<Face::Page*> pages;

    // Empties the page that was used longest ago, if it was not used in this
    // frame; false when every page was.
    bool evictOne() {
        Face::Page* oldest = nullptr;
        for (Face::Page* p : pages)
            if (p->lastFrame < frame && (!oldest || p->lastFrame < oldest->lastFrame)) oldest = p;
        if (!oldest) return false;
        oldest->owner->forget(*oldest);
        return true;
    }
    void remove(Face::Page& page) {
        bytes -= page.bytes();
        pages.erase(std::find(pages.begin(), pages.end(), &page));
    }
};

Font::Font() : pool_(std::make_shared<Pool>()) {}
Font::~Font() = default;

void Font::beginFrame() const {
    pool_->droppedBefore = pool_->dropped;
    pool_->dropped = 0;
    ++pool_->frame;
}

std::size_t Font::droppedThisFrame() const { return pool_->dropped; }
bool Font::dropsBegan() const { return pool_->dropped > 0 && pool_->droppedBefore == 0; }
std::size_t Font::atlasBytes() const { return pool_->bytes; }

bool Font::load(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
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
    bold = bold && bold_;
    const int key = pixelSize * 2 + (bold ? 1 : 0);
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
    return faces_.emplace(key, std::make_shared<Face>(bold ? bold_ : source_, pixelSize, fallback_, pool_))
        .first->second;
}

Font::Face::Face(std::shared_ptr<const Source> source, int pixelSize, std::shared_ptr<const Source> fallback,
                 std::shared_ptr<Pool> pool)
    : source_(std::move(source)), fallback_(std::move(fallback)), pool_(std::move(pool)), pixelSize_(pixelSize) {
    scale_ = stbtt_ScaleForPixelHeight(&source_->info, float(pixelSize));
    // The fallback's glyphs at the same line height, so its characters sit on the same lines.
    if (fallback_) fallbackScale_ = stbtt_ScaleForPixelHeight(&fallback_->info, float(pixelSize));
    ascent_ = source_->ascent * scale_;
    lineHeight_ = (source_->ascent - source_->descent + source_->gap) * scale_;
    // About half a dozen glyphs a row: small sizes take small pages.
    pageSize_ = std::clamp(powerOfTwoAtLeast((pixelSize + 2 * kPad + 2) * 6), 256, kMaxPageSize);
}

Font::Face::~Face() {
    for (auto& [id, page] : pages_) pool_->remove(*page);
}

Font::Face::Found Font::Face::find(char32_t code) const {
    if (int index = stbtt_FindGlyphIndex(&source_->info, int(code))) return {source_.get(), scale_, index};
    if (fallback_ && code != U'\u00A0')
        if (int index = stbtt_FindGlyphIndex(&fallback_->info, int(code)))
            return {fallback_.get(), fallbackScale_, index};
    // A code neither font has shows as '?' (a no-break space as a space).
    return {source_.get(), scale_, stbtt_FindGlyphIndex(&source_->info, code == U'\u00A0' ? ' ' : '?')};
}

Font::Glyph Font::Face::metrics(char32_t code) {
    if (auto it = metrics_.find(code); it != metrics_.end()) return it->second;
    if (metrics_.size() >= kMaxMetrics) metrics_.clear();
    const Found f = find(code);
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.source->info, f.index, &advance, &bearing);
    g.advance = advance * f.scale;
    stbtt_GetGlyphBitmapBox(&f.source->info, f.index, f.scale, f.scale, &g.x0, &g.y0, &g.x1, &g.y1);
    if (g.x1 <= g.x0 || g.y1 <= g.y0) g.x1 = g.x0, g.y1 = g.y0;
    return metrics_[code] = g;
}

Font::Face::Page* Font::Face::pageFor(int w, int h, int& x, int& y) {
    w += 2 * kPad;
    h += 2 * kPad;
    if (w > pageSize_ || h > pageSize_) return nullptr;
    auto fits = [&](Page& p) {
        if (p.shelfX + w > pageSize_) {
            if (p.shelfY + p.shelfHeight + h > pageSize_) return false;
            p.shelfY += p.shelfHeight;
            p.shelfX = p.shelfHeight = 0;
        }
        if (p.shelfY + h > pageSize_) return false;
        x = p.shelfX + kPad;
        y = p.shelfY + kPad;
        p.shelfX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return true;
    };
    for (auto& [id, page] : pages_)
        if (fits(*page)) return page.get();
    // A new page, once older pages make room for it within the budget.
    const std::size_t bytes = std::size_t(pageSize_) * pageSize_ * 4;
    while (pool_->bytes + bytes > kAtlasBudget)
        if (!pool_->evictOne()) return nullptr;
    auto page = std::make_unique<Page>();
    page->owner = this;
    page->id = nextPage_++;
    page->pixels = std::make_shared<Texture>();
    page->pixels->width = page->pixels->height = pageSize_;
    page->pixels->rgba.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4)
        page->pixels->rgba[i] = page->pixels->rgba[i + 1] = page->pixels->rgba[i + 2] = 255;
    pool_->bytes += bytes;
    pool_->pages.push_back(page.get());
    Page* p = page.get();
    pages_.emplace(p->id, std::move(page));
    fits(*p);
    return p;
}

void Font::Face::forget(Page& page) {
    for (std::uint64_t key : page.keys) placed_.erase(key);
    pool_->remove(page);
    pages_.erase(page.id);
}

Font::Glyph Font::Face::glyph(char32_t code) {
    const Found f = find(code);
    const std::uint64_t key = (std::uint64_t(f.source == fallback_.get()) << 32) | std::uint32_t(f.index);
    if (auto it = placed_.find(key); it != placed_.end()) {
        pages_.at(it->second.page)->lastFrame = pool_->frame;
        return it->second;
    }
    Glyph g = metrics(code);
    const int w = g.x1 - g.x0, h = g.y1 - g.y0;
    if (w <= 0 || h <= 0) return g; // nothing to draw (a space)
    Page* page = pageFor(w, h, g.atlasX, g.atlasY);
    if (!page) {
        ++pool_->dropped;
        return g;
    }
    page->lastFrame = pool_->frame;
    // A picture handed out stays as it is: glyphs go into a copy of it.
    if (page->pixels.use_count() > 1) page->pixels = std::make_shared<Texture>(*page->pixels);
    std::vector<unsigned char> coverage(std::size_t(w) * h);
    stbtt_MakeGlyphBitmap(&f.source->info, coverage.data(), w, h, w, f.scale, f.scale, f.index);
    std::vector<std::uint8_t>& rgba = page->pixels->rgba;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            rgba[(std::size_t(g.atlasY + row) * pageSize_ + g.atlasX + col) * 4 + 3] =
                coverage[std::size_t(row) * w + col];
    g.page = page->id;
    page->keys.push_back(key);
    return placed_[key] = g;
}

std::shared_ptr<const Texture> Font::Face::texture(int page) {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second->pixels;
}

} // namespace gw
