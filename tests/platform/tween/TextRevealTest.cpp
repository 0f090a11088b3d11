// The text a reveal shows part way: tags kept whole, UTF-8 never split.
#include "platform/tween/TextReveal.h"

#include <gtest/gtest.h>

namespace gw::tween {
namespace {

struct RevealCase {
    const char* text;
    float progress;
    const char* shown;
};

TEST(TweenTextReveal, ShowsWholeCharactersAndTheTagsBeforeTheCut) {
    const RevealCase cases[] = {
        {"abc", 0, ""},
        {"abc", 1.0f / 3, "a"},
        {"abc", 0.5f, "ab"}, // round(1.5)
        {"abc", 1, "abc"},
        {"", 0.5f, ""},
        // Tags are never cut and never counted; a closing tag right after the
        // last shown character comes along, the next opening one too.
        {"<b>ab</b>c", 0, "<b>"},
        {"<b>ab</b>c", 0.34f, "<b>a"},
        {"<b>ab</b>c", 2.0f / 3, "<b>ab</b>"},
        {"<color=#FFCC00>Dig</color> the <b>spot</b>", 0.5f, "<color=#FFCC00>Dig</color> th"},
        {"x<b></b>y", 0.5f, "x<b></b>"},
        // Multi-byte characters count once and are never split.
        {"h\xC3\xA9llo", 0.4f, "h\xC3\xA9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 1.0f / 3, "\xE6\x97\xA5"},
        {"a\xF0\x9F\x98\x80"
         "b",
         2.0f / 3, "a\xF0\x9F\x98\x80"},
        {"<i>\xC3\xBC</i>ber", 0.25f, "<i>\xC3\xBC</i>"},
        // A '<' that opens no tag is an ordinary character.
        {"a < b", 0.6f, "a <"},
        {"1<2>3", 0.5f, "1<2>"}, // "<2>" is a tag
        {"<>x", 1.0f / 3, "<"},
        // Malformed UTF-8: each stray byte is one character, shown as it is.
        {"a\xE6\x97", 2.0f / 3, "a\xE6"},
        {"\x80\x80", 0.5f, "\x80"},
        // Out-of-range progress is held to the ends.
        {"abc", -1, ""},
        {"abc", 7, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(revealText(c.text, c.progress), c.shown) << '"' << c.text << "\" at " << c.progress;
}

TEST(TweenTextReveal, CountsVisibleCodePoints) {
    EXPECT_EQ(visibleLength("<b>ab</b>c"), 3u);
    EXPECT_EQ(visibleLength("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);
    EXPECT_EQ(visibleLength("a < b"), 5u);
    EXPECT_EQ(visibleLength("<size=40></size>"), 0u);
    EXPECT_EQ(revealText("<size=40></size>", 0.5f), "<size=40></size>");
}

} // namespace
} // namespace gw::tween
