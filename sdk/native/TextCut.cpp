// UTF-8 read strictly (no overlong forms, no surrogates, nothing past
// U+10FFFF), counted and cut in UTF-16 code units between grapheme clusters.
#include "sdk/native/TextCut.h"

#include "platform/ui/Graphemes.h"

namespace gw {

namespace {

// The sequence at `i`: its length in bytes (0: not valid; one byte is then
// taken as a replacement character) and its code point.
std::size_t sequenceAt(const std::string& s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return cp = c, 1;
    std::size_t n = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0)
        n = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, cp = c & 0x07, min = 0x10000;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

const char replacement[] = "\xEF\xBF\xBD";

} // namespace

std::size_t utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t n = sequenceAt(utf8, i, cp);
        units += n && cp >= 0x10000 ? 2 : 1;
        i += n ? n : 1;
    }
    return units;
}

std::string cutToUnits(const std::string& utf8, std::size_t units) {
    if (utf16Length(utf8) <= units) return utf8;
    // Whole grapheme clusters only: an emoji sequence, a flag or a letter
    // with its marks is kept whole or left out.
    std::string out, cluster;
    std::size_t used = 0, clusterUnits = 0;
    GraphemeBreaks breaks;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t n = sequenceAt(utf8, i, cp);
        if (!n) cp = U'\uFFFD';
        if (breaks.before(cp)) {
            if (used + clusterUnits > units) break;
            out += cluster;
            used += clusterUnits;
            cluster.clear();
            clusterUnits = 0;
        }
        if (n)
            cluster.append(utf8, i, n);
        else
            cluster += replacement;
        clusterUnits += cp >= 0x10000 ? 2 : 1;
        i += n ? n : 1;
    }
    if (used + clusterUnits <= units) out += cluster;
    return out + "...";
}

std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = sequenceAt(text, i, cp);
        if (n)
            out.append(text, i, n);
        else
            out += replacement;
        i += n ? n : 1;
    }
    return out;
}

} // namespace gw
