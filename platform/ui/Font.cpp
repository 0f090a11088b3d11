// Baking the glyph atlas with stb_truetype (Debian's libstb holds the code).
#include "platform/ui/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace gw {

std::vector<std::string> Font::defaultPaths(const std::string& contentDir) {
    return {contentDir + "/fonts/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

bool Font::load(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot read " + path, false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.size() < 12 || stbtt_GetNumberOfFonts(ttf.data()) < 1 || !stbtt_InitFont(&info, ttf.data(), 0))
        return why = path + " is not a TrueType font", false;

    // Printable ASCII, Latin-1 and Latin Extended-A, general punctuation, the euro sign.
    struct Range {
        int first, count;
    };
    const Range ranges[] = {{32, 95}, {160, 224}, {0x2010, 0x18}, {0x20AC, 1}};
    std::vector<std::uint8_t> pixels(std::size_t(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, 1024, kAtlasWidth, 1, nullptr))
        return why = "cannot start the glyph atlas", false;
    stbtt_PackSetOversampling(&pack, 1, 1);
    std::vector<std::vector<stbtt_packedchar>> chars;
    std::vector<stbtt_pack_range> packRanges;
    for (const Range& r : ranges) chars.emplace_back(r.count);
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = kBakeSize;
        pr.first_unicode_codepoint_in_range = ranges[i].first;
        pr.num_chars = ranges[i].count;
        pr.chardata_for_range = chars[i].data();
        packRanges.push_back(pr);
    }
    int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    stbtt_PackEnd(&pack);
    if (!ok) return why = "the glyphs of " + path + " do not fit the atlas", false;
    for (int y = 1024; y < kAtlasHeight; ++y)
        for (int x = 0; x < 4; ++x) pixels[std::size_t(y) * kAtlasWidth + x] = 255;

    glyphs_.clear();
    for (std::size_t i = 0; i < std::size(ranges); ++i)
        for (int k = 0; k < ranges[i].count; ++k) {
            const stbtt_packedchar& p = chars[i][k];
            Glyph g{p.xoff,
                    p.yoff,
                    p.xoff2,
                    p.yoff2,
                    p.x0 / float(kAtlasWidth),
                    p.y0 / float(kAtlasHeight),
                    p.x1 / float(kAtlasWidth),
                    p.y1 / float(kAtlasHeight),
                    p.xadvance};
            glyphs_[char32_t(ranges[i].first + k)] = g;
        }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = ascent * scale;
    lineHeight_ = (ascent - descent + gap) * scale;
    atlas_ = std::move(pixels);
    return true;
}

const Font::Glyph* Font::glyph(char32_t code) const {
    if (auto it = glyphs_.find(code); it != glyphs_.end()) return &it->second;
    if (code == U'\u00A0') code = U' ';
    auto it = glyphs_.find(U'?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

} // namespace gw
