// Splitting a text into styled characters.
#include "platform/ui/RichText.h"

#include <charconv>
#include <cstdint>
#include <map>

namespace gw {
namespace {

// Length of the tag at `i`, or 0 when no tag starts there (the reveal's rule).
std::size_t tagAt(std::string_view s, std::size_t i) {
    if (s[i] != '<') return 0;
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        // A second '<' before any '>' means the first one is an ordinary character: in "<<b>" the
        // first is drawn and the tag starts at the second. An empty "<>" is drawn too.
        if (s[j] == '<') return 0;
        if (s[j] == '>') return j > i + 1 ? j - i + 1 : 0;
    }
    return 0;
}

// Reads one code point at `i` and moves `i` past it. A broken sequence moves it by a single byte,
// so the callers' loops always advance and the next valid character is not swallowed.
char32_t decode(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes that follow, -1 for a byte that cannot
    // lead. E2 82 AC has two: 2, then 0x82, then 0x20AC, and `i` moves by 3.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return ++i, U'\uFFFD';
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    if (i + extra >= s.size()) return ++i, U'\uFFFD'; // cut short at the end
    for (int k = 1; k <= extra; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        if ((n >> 6) != 2) return ++i, U'\uFFFD';
        c = (c << 6) | (n & 0x3F);
    }
    i += extra + 1;
    return c > 0x10FFFF ? U'\uFFFD' : c;
}

// On false `out` is left as it was, since the digits are gathered in `parts` first; the caller
// relies on this to fall back to the colour it passed in.
bool parseColor(std::string_view v, Color& out) {
    static const std::map<std::string_view, Color> named = {
        {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    // An opening quote takes the last character off with it; a lone quote leaves an empty value,
    // which then fails the length test.
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
    if (auto it = named.find(v); it != named.end()) return out = it->second, true;
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float parts[4] = {0, 0, 0, 1};
    for (std::size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        unsigned value = 0;
        auto r = std::from_chars(v.data() + 1 + k * 2, v.data() + 3 + k * 2, value, 16);
        // Both digits must be consumed: "1g" parses as 1 but stops early, so it is refused.
        if (r.ec != std::errc() || r.ptr != v.data() + 3 + k * 2) return false;
        parts[k] = value / 255.f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

} // namespace

std::vector<StyledChar> plainText(std::string_view s, Color base) {
    std::vector<StyledChar> out;
    for (std::size_t i = 0; i < s.size();) {
        StyledChar c;
        c.code = decode(s, i);
        c.color = base;
        out.push_back(c);
    }
    return out;
}

std::vector<StyledChar> parseRichText(std::string_view s, Color base, int fontSize) {
    std::vector<StyledChar> out;
    // Both stacks keep their starting entry at the bottom. Closing tags pop only above it, so
    // `back()` is always valid, even after a stray closing tag.
    std::vector<Color> colors{base};
    std::vector<float> sizes{1};
    // A depth and not a flag, so in "<b><b>x</b>y</b>" the y is still bold.
    int bold = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t len = tagAt(s, i)) {
            std::string_view tag = s.substr(i + 1, len - 2);
            i += len;
            if (tag == "b")
                ++bold;
            else if (tag == "/b")
                bold = bold > 0 ? bold - 1 : 0;
            else if (tag.rfind("color=", 0) == 0) {
                Color c = colors.back();
                parseColor(tag.substr(6), c);
                c.a *= base.a;
                // Pushed even when the value could not be read, so the matching closing tag
                // removes this entry and not an outer colour.
                colors.push_back(c);
            } else if (tag == "/color" && colors.size() > 1)
                colors.pop_back();
            else if (tag.rfind("size=", 0) == 0) {
                int px = 0;
                auto v = tag.substr(5);
                auto r = std::from_chars(v.data(), v.data() + v.size(), px);
                // With a font size of 20, "<size=30>" gives 1.5. A value that does not parse or
                // lies outside 1 to 999 repeats the current scale, which keeps closings paired;
                // the `fontSize` test avoids a division by zero.
                sizes.push_back(r.ec == std::errc() && px > 0 && px < 1000 && fontSize > 0 ? float(px) / fontSize
                                                                                           : sizes.back());
            } else if (tag == "/size" && sizes.size() > 1)
                sizes.pop_back();
            continue; // every other tag (<i>, unknown ones) is dropped, never drawn
        }
        StyledChar c;
        c.code = decode(s, i);
        c.color = colors.back();
        c.sizeScale = sizes.back();
        c.bold = bold > 0;
        out.push_back(c);
    }
    return out;
}

} // namespace gw
