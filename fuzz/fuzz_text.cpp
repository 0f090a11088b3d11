// Fuzz target: a text from outside (an ad text, a downloaded title), as the
// native presenter cuts it and as a widget lays it out and rasterises it,
// with and without markup. The cut stays within its units and is valid
// UTF-8; the layout stays within a few glyphs a character.
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "sdk/native/TextCut.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const gw::Font& font() {
    static const gw::Font* f = [] {
        auto* made = new gw::Font;
        std::string why;
        for (const std::string& path : gw::Font::defaultPaths(GW_SOURCE_DIR "/content"))
            if (made->load(path, why)) break;
        for (const std::string& path : gw::Font::defaultFallbackPaths(GW_SOURCE_DIR "/content"))
            made->loadFallback(path, why);
        if (!made->loaded()) std::abort();
        return made;
    }();
    return *f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cut = gw::cutToUnits(text, 25);
    if (cut != text && gw::utf16Length(cut) > 28) std::abort();
    if (cut != text && gw::cutToUnits(cut, 1 << 20) != cut) std::abort();
    const float pixels = size ? float(4 + data[0] % 60) : 14;
    font().beginFrame();
    for (bool rich : {false, true}) {
        const std::vector<gw::StyledChar> chars =
            rich ? gw::parseRichText(text, {1, 1, 1, 1}, 14) : gw::plainText(text, {1, 1, 1, 1});
        std::size_t glyphs = 0;
        for (const gw::LaidLine& line : gw::layoutText(font(), chars, pixels, true, 120)) {
            for (const gw::LaidGlyph& g : line.glyphs) {
                if (g.character >= chars.size()) std::abort();
                if (auto face = g.face.lock()) face->glyph(g.font, g.index);
            }
            glyphs += line.glyphs.size();
        }
        if (glyphs > chars.size() * 4 + 4) std::abort();
    }
    return 0;
}
