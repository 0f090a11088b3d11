// Splits a text into tags and visible characters for the text reveal.
#include "platform/tween/TextReveal.h"

#include <cmath>

namespace gw::tween {
namespace {

// Length in bytes of the piece that starts at `i`: a whole tag, a whole UTF-8
// sequence, or one byte of malformed UTF-8 (shown as it is, never split).
// `isTag` tells which of the first and the other two it is.
std::size_t pieceAt(std::string_view s, std::size_t i, bool& isTag) {
    isTag = false;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '<') {
        // A tag runs to the next '>' with no '<' before it and something
        // inside; a lone '<' ("a < b") is an ordinary character.
        std::size_t j = i + 1;
        while (j < s.size() && s[j] != '>' && s[j] != '<') ++j;
        if (j < s.size() && s[j] == '>' && j > i + 1) {
            isTag = true;
            return j - i + 1;
        }
        return 1;
    }
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

} // namespace

std::size_t visibleLength(std::string_view text) {
    std::size_t count = 0;
    bool isTag = false;
    for (std::size_t i = 0; i < text.size();) {
        i += pieceAt(text, i, isTag);
        if (!isTag) ++count;
    }
    return count;
}

std::string revealText(std::string_view text, float progress) {
    const std::size_t total = visibleLength(text);
    if (!(progress > 0)) progress = 0; // also NaN
    if (progress >= 1) return std::string(text);
    const auto shown = static_cast<std::size_t>(std::lround(progress * static_cast<double>(total)));
    std::size_t count = 0, i = 0;
    bool isTag = false;
    while (i < text.size()) {
        const std::size_t len = pieceAt(text, i, isTag);
        if (!isTag && count == shown) break; // the first hidden character: the cut
        if (!isTag) ++count;
        i += len;
    }
    return std::string(text.substr(0, i));
}

} // namespace gw::tween
