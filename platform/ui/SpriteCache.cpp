// Decoding the pictures of images (libpng for PNG files, stb_image for the
// rest and for what libpng refuses; content files of the game only).
#include "platform/ui/SpriteCache.h"

#include "platform/core/Log.h"

#include <png.h>
#include <stb/stb_image.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace gw {

namespace {

void pngFailed(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void pngWarned(png_structp, png_const_charp) {}

// A PNG file straight into `out` as RGBA, 8 bits a channel, read as stb_image
// reads it (palettes and grey expanded, a transparent colour made alpha, 16
// bits cut to their high 8, no gamma applied, checksums not held against the
// file), so a picture looks the same either way. libpng writes the rows where
// they end up: stb_image holds the whole inflated file and its own copy of the
// picture besides ours, three times the picture's size at once (25 MB for a
// 1920 x 1080 background), and it is slower. False when libpng cannot read it;
// stb_image is then asked. `rows` is the caller's, as is everything with a
// destructor: libpng's errors jump back to the start of this function.
bool readPng(std::FILE* file, Texture& out, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Beyond a quarter of a billion pixels stb_image decides, as it always did.
    if (w == 0 || h == 0 || std::uint64_t(w) * h > (std::uint64_t(1) << 28)) std::longjmp(png_jmpbuf(png), 1);
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) std::longjmp(png_jmpbuf(png), 1);
    out.width = int(w);
    out.height = int(h);
    out.rgba.resize(std::size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = &out.rgba[std::size_t(y) * w * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

// Serves pictures by name as RGBA textures. The first request for a name decodes its file and
// stores the result, and later ones return the same shared texture. A name that fails gets a
// single magenta pixel, built once and shared by all failures.
std::shared_ptr<const Texture> SpriteCache::missing() {
    static const auto magenta = [] {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 1;
        t->rgba = {255, 0, 255, 255};
        return std::shared_ptr<const Texture>(t);
    }();
    return magenta;
}

std::shared_ptr<const Texture> SpriteCache::decodeFile(const std::string& path) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char signature[8] = {};
        const bool png = std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
        auto t = std::make_shared<Texture>();
        std::vector<png_bytep> rows;
        bool read = false;
        if (png) {
            std::rewind(file);
            read = readPng(file, *t, rows);
        }
        std::fclose(file);
        if (read) return t;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<const Texture> SpriteCache::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const Texture> t;
    // A sprite is a plain name: no folders, so it cannot reach outside sprites/.
    bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                 name != "." && name != "..";
    for (std::size_t i = 0; plain && !t && i < folders_.size(); ++i) {
        const std::string path = folders_[i] + "/" + name + ".png";
        if (auto decoded = decodeFile(path)) {
            // decodeFile makes each picture anew: this cache is its only owner.
            auto own = std::const_pointer_cast<Texture>(decoded);
            sources_[own.get()] = {path, own};
            t = own;
        }
    }
    if (!t) {
        log_.error("sprite \"" + name + "\": " + folders_.front() + "/" + name + ".png " +
                   (plain ? "is missing or does not decode" : "is not a plain picture name") + "; shown magenta");
        t = missing();
    }
    cache_[name] = t;
    return t;
}

void SpriteCache::letGoOfPixels(const Texture& t) {
    auto it = sources_.find(&t);
    if (it == sources_.end()) return;
    std::vector<std::uint8_t>().swap(it->second.picture->rgba);
}

std::shared_ptr<const Texture> SpriteCache::pixels(const std::shared_ptr<const Texture>& t) {
    auto it = t ? sources_.find(t.get()) : sources_.end();
    if (it == sources_.end() || !t->rgba.empty()) return t;
    if (auto again = decodeFile(it->second.path)) return again;
    log_.error("sprite: " + it->second.path + " no longer decodes; shown magenta");
    return missing();
}

} // namespace gw
