// Glyphs per pixel size: shaped by HarfBuzz (its own OpenType functions, in
// font units), rasterised by FreeType, packed into atlas pages shelf by
// shelf, within one budget for the whole font.
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {

namespace {

constexpr int kPad = 1; // empty pixels kept around each glyph, so filtering never bleeds
constexpr int kMaxPageSize = 1024;
constexpr std::size_t kMaxMetrics = 16384; // cached boxes and advances per size before the cache starts again
constexpr std::size_t kMaxFaces = 24;      // sizes kept at once; the one used longest ago goes first
constexpr int kPenSteps = 4;               // a glyph is rasterised at a quarter pixel's precision across

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// FreeType's library, kept while any font read with it lives.
struct Library {
    FT_Library ft = nullptr;
    Library() { FT_Init_FreeType(&ft); }
    ~Library() { FT_Done_FreeType(ft); }
    static std::shared_ptr<Library> shared() {
        static std::weak_ptr<Library> current;
        std::shared_ptr<Library> l = current.lock();
        if (!l) current = l = std::make_shared<Library>();
        return l;
    }
};

std::uint64_t keyOf(int font, unsigned index, int step = 0) {
    return (std::uint64_t(font) << 40) | (std::uint64_t(step) << 32) | index;
}

// A font file's bytes, mapped read-only rather than read: FreeType and
// HarfBuzz touch only the tables and glyphs a text needs, so a fallback of
// thousands of glyphs (Droid Sans Fallback: 4 MB) costs the memory and the
// time of the few pages the start reads, not of the whole file. Read into
// memory where the file cannot be mapped. (A font replaced while the game
// runs keeps its old bytes: installers write a new file and rename it.)
class FileBytes {
public:
    explicit FileBytes(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* at = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) mapped_ = static_cast<const unsigned char*>(at), size_ = std::size_t(st.st_size);
        }
        ::close(fd);
        if (mapped_) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        read_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        opened_ = true;
    }
    ~FileBytes() {
        if (mapped_) munmap(const_cast<unsigned char*>(mapped_), size_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool opened() const { return mapped_ || opened_; }
    const unsigned char* data() const { return mapped_ ? mapped_ : read_.data(); }
    std::size_t size() const { return mapped_ ? size_ : read_.size(); }

private:
    const unsigned char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::vector<unsigned char> read_;
    bool opened_ = false;
};

} // namespace

// One font file: FreeType's face rasterises, HarfBuzz's font (font units) shapes.
struct Font::Source {
    std::shared_ptr<Library> library;
    std::unique_ptr<FileBytes> data; // outlives the face and the blob, which read it
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hb = nullptr;
    int ascent = 0, descent = 0, gap = 0, unitsPerEm = 0;
    mutable FT_F26Dot6 charSize = 0; // the size FreeType's face is set to now

    ~Source() {
        if (hb) hb_font_destroy(hb);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }
    // Pixels per font unit at `pixelSize`: the line from ascent to descent is that tall.
    float scaleFor(int pixelSize) const { return float(pixelSize) / float(ascent - descent); }
};

std::vector<std::string> Font::defaultPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::vector<std::string> Font::defaultBoldPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

std::vector<std::string> Font::defaultFallbackPaths(const std::string& contentDir) {
    const std::pair<const char*, const char*> fonts[] = {
        {"DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/droid/"},
        {"Lohit-Devanagari.ttf", "/usr/share/fonts/truetype/lohit-devanagari/"},
        {"ArundinaSans.ttf", "/usr/share/fonts/truetype/arundina/"}};
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& [file, installed] : fonts) {
        const std::string own = contentDir + "/fonts/" + file;
        if (std::filesystem::exists(own, ec))
            paths.push_back(own);
        else if (std::filesystem::exists(installed + std::string(file), ec))
            paths.push_back(installed + std::string(file));
    }
    return paths;
}

std::shared_ptr<const Font::Source> Font::read(const std::string& path, std::string& why) {
    auto bytes = std::make_unique<FileBytes>(path);
    if (!bytes->opened()) return why = "cannot read " + path, nullptr;
    auto source = std::make_shared<Source>();
    source->library = Library::shared();
    source->data = std::move(bytes);
    const FileBytes& data = *source->data;
    if (!source->library->ft || data.size() < 12 ||
        FT_New_Memory_Face(source->library->ft, data.data(), FT_Long(data.size()), 0, &source->face) != 0 ||
        !FT_IS_SCALABLE(source->face))
        return why = path + " is not a TrueType font", nullptr;
    FT_Face f = source->face;
    source->ascent = f->ascender;
    source->descent = f->descender;
    source->gap = std::max(0, int(f->height) - (f->ascender - f->descender));
    source->unitsPerEm = f->units_per_EM;
    if (source->ascent - source->descent <= 0 || source->unitsPerEm <= 0)
        return why = path + " has no usable line height", nullptr;
    source->blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                                  HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    source->hbFace = hb_face_create(source->blob, 0);
    source->hb = hb_font_create(source->hbFace);
    hb_ot_font_set_funcs(source->hb);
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
    layouts_.reset();
    source_ = std::move(source);
    return true;
}

bool Font::loadBold(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
    faces_.clear();
    lastUse_.clear();
    layouts_.reset();
    bold_ = std::move(source);
    return true;
}

bool Font::loadFallback(const std::string& path, std::string& why) {
    auto source = read(path, why);
    if (!source) return false;
    faces_.clear();
    lastUse_.clear();
    layouts_.reset();
    fallbacks_.push_back(std::move(source));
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
    std::vector<std::shared_ptr<const Source>> chain{bold ? bold_ : source_};
    chain.insert(chain.end(), fallbacks_.begin(), fallbacks_.end());
    return faces_.emplace(key, std::make_shared<Face>(std::move(chain), pixelSize, pool_)).first->second;
}

Font::Face::Face(std::vector<std::shared_ptr<const Source>> chain, int pixelSize, std::shared_ptr<Pool> pool)
    : chain_(std::move(chain)), pool_(std::move(pool)), pixelSize_(pixelSize) {
    // The face's own font fills the line from ascent to descent; every
    // fallback is drawn at the same em, so its letters match the own font's
    // in size (a Thai font's taller line would otherwise shrink them).
    const Source& own = *chain_.front();
    const float em = own.scaleFor(pixelSize) * float(own.unitsPerEm);
    for (const auto& source : chain_) scales_.push_back(em / float(source->unitsPerEm));
    ascent_ = own.ascent * scales_.front();
    lineHeight_ = (own.ascent - own.descent + own.gap) * scales_.front();
    // About half a dozen glyphs a row: small sizes take small pages.
    pageSize_ = std::clamp(powerOfTwoAtLeast((pixelSize + 2 * kPad + 2) * 6), 256, kMaxPageSize);
}

Font::Face::~Face() {
    for (auto& [id, page] : pages_) pool_->remove(*page);
}

int Font::Face::fontFor(char32_t code) const {
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(chain_[i]->hb, code, &glyph) && glyph) return int(i);
    }
    return -1;
}

void Font::Face::nominal(char32_t code, int& font, unsigned& index) const {
    // A code no font has shows as '?' (a no-break space as a space).
    if (code == U'\u00A0') code = U' ';
    font = fontFor(code);
    if (font < 0) font = 0, code = U'?';
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(chain_[std::size_t(font)]->hb, code, &glyph);
    index = glyph;
}

void Font::Face::shape(const std::vector<char32_t>& text, std::size_t begin, std::size_t end, int font,
                       bool rightToLeft, std::uint32_t script, std::vector<Shaped>& out) {
    // One buffer a thread, reused from run to run.
    static thread_local std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> held(hb_buffer_create(),
                                                                                  hb_buffer_destroy);
    hb_buffer_t* buffer = held.get();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()), unsigned(begin),
                        int(end - begin));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, hb_script_t(script));
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(chain_[std::size_t(font)]->hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const float scale = scales_[std::size_t(font)];
    for (unsigned i = 0; i < count; ++i)
        out.push_back({font, info[i].codepoint, info[i].cluster, pos[i].x_advance * scale, pos[i].x_offset * scale,
                       pos[i].y_offset * scale});
}

Font::Glyph Font::Face::metrics(int font, unsigned index) {
    const std::uint64_t key = keyOf(font, index);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    if (metrics_.size() >= kMaxMetrics) metrics_.clear();
    const Source& source = *chain_[std::size_t(font)];
    const float scale = scales_[std::size_t(font)];
    Glyph g;
    g.advance = hb_font_get_glyph_h_advance(source.hb, index) * scale;
    hb_glyph_extents_t e{};
    if (hb_font_get_glyph_extents(source.hb, index, &e) && e.width != 0 && e.height != 0) {
        // A box one pixel wider all round than the outline's: what rasterising may touch.
        g.x0 = int(std::floor(e.x_bearing * scale)) - 1;
        g.x1 = int(std::ceil((e.x_bearing + e.width) * scale)) + 1;
        g.y0 = int(std::floor(-e.y_bearing * scale)) - 1;
        g.y1 = int(std::ceil(-(e.y_bearing + e.height) * scale)) + 1;
    }
    return metrics_[key] = g;
}

Font::Glyph Font::Face::metrics(char32_t code) {
    int font = 0;
    unsigned index = 0;
    nominal(code, font, index);
    return metrics(font, index);
}

Font::Glyph Font::Face::glyph(char32_t code) {
    int font = 0;
    unsigned index = 0;
    nominal(code, font, index);
    return glyph(font, index);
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

Font::Glyph Font::Face::glyph(int font, unsigned index, float penFraction) {
    const int step = std::clamp(int(penFraction * kPenSteps), 0, kPenSteps - 1);
    const std::uint64_t key = keyOf(font, index, step);
    if (auto it = placed_.find(key); it != placed_.end()) {
        if (it->second.page >= 0) pages_.at(it->second.page)->lastFrame = pool_->frame;
        return it->second;
    }
    Glyph g = metrics(font, index);
    if (g.x1 <= g.x0) return g; // nothing to draw (a space)
    const Source& source = *chain_[std::size_t(font)];
    FT_Face f = source.face;
    const FT_F26Dot6 size = FT_F26Dot6(std::lround(scales_[std::size_t(font)] * source.unitsPerEm * 64));
    if (source.charSize != size) {
        FT_Set_Char_Size(f, 0, size, 72, 72);
        source.charSize = size;
    }
    // Hinted up and down only, so the shaper's advances hold across.
    if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return g;
    FT_Outline_Translate(&f->glyph->outline, step * 64 / kPenSteps, 0);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_LIGHT) != 0) return g;
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    const int w = int(bitmap.width), h = int(bitmap.rows);
    g.x0 = f->glyph->bitmap_left;
    g.y0 = -f->glyph->bitmap_top;
    g.x1 = g.x0 + w;
    g.y1 = g.y0 + h;
    if (w <= 0 || h <= 0) return placed_[key] = Glyph{g.x0, g.y0, g.x0, g.y0, 0, 0, -1, g.advance};
    Page* page = pageFor(w, h, g.atlasX, g.atlasY);
    if (!page) {
        ++pool_->dropped;
        g.page = -1;
        return g;
    }
    page->lastFrame = pool_->frame;
    // A picture handed out stays as it is: glyphs go into a copy of it.
    if (page->pixels.use_count() > 1) page->pixels = std::make_shared<Texture>(*page->pixels);
    std::vector<std::uint8_t>& rgba = page->pixels->rgba;
    for (int row = 0; row < h; ++row) {
        const unsigned char* line = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (int col = 0; col < w; ++col)
            rgba[(std::size_t(g.atlasY + row) * pageSize_ + g.atlasX + col) * 4 + 3] = line[col];
    }
    g.page = page->id;
    page->keys.push_back(key);
    return placed_[key] = g;
}

std::shared_ptr<const Texture> Font::Face::texture(int page) {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second->pixels;
}

} // namespace gw
