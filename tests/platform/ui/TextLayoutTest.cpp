// Text in every script: Arabic joined and drawn right to left, Devanagari and
// Thai shaped, mixed-direction lines in reading order, and lines that break
// only between grapheme clusters.
#include "../render/OffscreenView.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphemes.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace gw::test {
namespace {

// The game's font and its whole fallback chain.
struct ScriptsTest : ::testing::Test {
    void SetUp() override {
        std::string why;
        bool loaded = false;
        for (const std::string& path : Font::defaultPaths(GW_SOURCE_DIR "/content"))
            if ((loaded = font.load(path, why))) break;
        if (!loaded) GTEST_SKIP() << why;
        for (const std::string& path : Font::defaultFallbackPaths(GW_SOURCE_DIR "/content"))
            ASSERT_TRUE(font.loadFallback(path, why)) << why;
    }
    std::vector<LaidLine> lay(const std::string& text, bool wrap = false, float width = 10000) {
        chars = plainText(text, {1, 1, 1, 1});
        return layoutText(font, chars, 32, wrap, width);
    }
    // The glyphs of `code` alone, as no shaping would give them.
    unsigned nominal(char32_t code) {
        int f = 0;
        unsigned index = 0;
        font.face(32)->nominal(code, f, index);
        return index;
    }
    Font font;
    std::vector<StyledChar> chars;
};

TEST_F(ScriptsTest, ArabicJoinsAndRunsRightToLeft) {
    // "بناء" (building): beh, noon, alef, hamza.
    std::vector<LaidLine> lines = lay("\xD8\xA8\xD9\x86\xD8\xA7\xD8\xA1");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<LaidGlyph>& g = lines[0].glyphs;
    ASSERT_EQ(g.size(), 4u);
    // Visual order: the last letter at the left, the first at the right.
    std::vector<std::size_t> order;
    for (const LaidGlyph& x : g) order.push_back(x.character);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 2, 1, 0}));
    // Beh and noon take their joined forms, not the letters as they stand alone.
    EXPECT_NE(g[3].index, nominal(U'\u0628')) << "beh, initial form";
    EXPECT_NE(g[2].index, nominal(U'\u0646')) << "noon, medial form";
}

TEST_F(ScriptsTest, DevanagariAndThaiAreShaped) {
    struct Case {
        const char* what;
        std::string text;
        std::u32string codes;
    };
    const Case cases[] = {
        // "कि": the vowel sign i is written before the consonant it follows.
        {"Devanagari ka with vowel sign i", "\xE0\xA4\x95\xE0\xA4\xBF", U"\u0915\u093F"},
        // "क्ष": ka, virama, ssa make one conjunct.
        {"Devanagari conjunct ksha", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", U"\u0915\u094D\u0937"},
        // "ปี่": the vowel sign and the tone mark above move left of po pla's tall stem.
        {"Thai po pla, sara ii, mai ek", "\xE0\xB8\x9B\xE0\xB8\xB5\xE0\xB9\x88", U"\u0E1B\u0E35\u0E48"},
        // "ท่": with no vowel sign above, the tone mark sits low.
        {"Thai tho thahan, mai ek", "\xE0\xB8\x97\xE0\xB9\x88", U"\u0E17\u0E48"},
    };
    for (const Case& c : cases) {
        std::vector<LaidLine> lines = lay(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        std::vector<unsigned> shaped, unshaped;
        bool moved = false;
        for (const LaidGlyph& g : lines[0].glyphs) shaped.push_back(g.index), moved = moved || g.y != 0;
        for (char32_t code : c.codes) unshaped.push_back(nominal(code));
        EXPECT_TRUE(shaped != unshaped || moved) << c.what << ": drawn glyph by glyph, unshaped";
        EXPECT_NE(lines[0].glyphs.front().font, 0) << c.what << ": drawn from a fallback of its script";
    }
    // The vowel sign i comes first on the line.
    std::vector<LaidLine> ki = lay("\xE0\xA4\x95\xE0\xA4\xBF");
    ASSERT_EQ(ki[0].glyphs.size(), 2u);
    EXPECT_EQ(ki[0].glyphs[0].index, nominal(U'\u093F'));
    EXPECT_LT(ki[0].glyphs[0].x, ki[0].glyphs[1].x);
}

TEST_F(ScriptsTest, MixedDirectionLinesReadInOrder) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> visual; // characters left to right (spaces and all)
    };
    const Case cases[] = {
        // "ab אבג cd": the Hebrew word reversed in place between the Latin ones.
        {"Hebrew inside a Latin line", "ab \xD7\x90\xD7\x91\xD7\x92 cd", {0, 1, 2, 5, 4, 3, 6, 7, 8}},
        // "אבג ab 12": a Hebrew line (its first strong letter) keeps the Latin word and the number readable.
        {"Latin and digits inside a Hebrew line", "\xD7\x90\xD7\x91\xD7\x92 ab 12", {4, 5, 6, 7, 8, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<LaidLine> lines = lay(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        std::vector<std::size_t> visual;
        float x = -1;
        for (const LaidGlyph& g : lines[0].glyphs) {
            visual.push_back(g.character);
            EXPECT_GE(g.x, x) << c.what << ": pens run left to right";
            x = g.x;
        }
        EXPECT_EQ(visual, c.visual) << c.what;
    }
}

TEST_F(ScriptsTest, LinesBreakOnlyBetweenGraphemeClusters) {
    // Chinese breaks anywhere, but never before a combining mark or a
    // variation selector that belongs to the character before it.
    std::string text;
    for (int i = 0; i < 30; ++i) text += i % 2 ? "\xE5\xBB\xBA\xCC\x81" : "\xE8\xAE\xBE\xEF\xB8\x80";
    std::vector<LaidLine> lines = lay(text, true, 100);
    ASSERT_GE(lines.size(), 5u);
    for (const LaidLine& l : lines) {
        ASSERT_LT(l.first, chars.size());
        const char32_t c = chars[l.first].code;
        EXPECT_TRUE(c == U'\u5EFA' || c == U'\u8BBE')
            << "a line starts inside a cluster, at U+" << std::hex << std::uint32_t(c);
    }
    // Words that fit break at spaces.
    const std::string worker = "\xF0\x9F\x91\xB7\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F"; // 👷‍♀️
    lines = lay("aaaa " + worker + " bbbb", true, 90);
    EXPECT_GE(lines.size(), 2u);
    for (const LaidLine& l : lines)
        EXPECT_TRUE(l.first == 0 || chars[l.first - 1].code == U' ') << "a break inside a word that fits";
    // A word wider than the line (Thai has no spaces) breaks, but between clusters only.
    for (const std::string& word : {"aa" + worker + "bb" + worker +
                                        "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"
                                        "cc", // 🇫🇷
                                    std::string("\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88\xE0\xB8\x99\xE0\xB8\xB5"
                                                "\xE0\xB9\x88\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\xAD")}) {
        lines = lay(word, true, 24);
        ASSERT_GE(lines.size(), 3u);
        std::vector<bool> starts;
        GraphemeBreaks breaks;
        for (const StyledChar& c : chars) starts.push_back(breaks.before(c.code));
        for (const LaidLine& l : lines) {
            ASSERT_LT(l.first, chars.size());
            EXPECT_TRUE(starts[l.first]) << "a line starts inside a cluster, at character " << l.first;
            EXPECT_GT(l.last, l.first) << "every line shows something";
        }
    }
}

TEST_F(ScriptsTest, HostileTextsAreLaidOutWithinBounds) {
    // Text from outside may hold anything: broken UTF-8, endless marks,
    // direction controls nested past every limit, joiners alone.
    std::vector<std::string> texts;
    for (const auto& file : std::filesystem::directory_iterator(GW_CORPORA_DIR "/json-test-suite/test_parsing")) {
        std::ifstream in(file.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string marks = "a", embeddings, joiners, flags;
    for (int i = 0; i < 10000; ++i) marks += "\xCC\x81";                // U+0301
    for (int i = 0; i < 300; ++i) embeddings += "\xE2\x80\xAB\xD7\x90"; // RLE, alef
    for (int i = 0; i < 300; ++i) embeddings += "\xE2\x80\xAC";         // PDF
    for (int i = 0; i < 5000; ++i) joiners += "\xE2\x80\x8D";           // ZWJ
    for (int i = 0; i < 2001; ++i) flags += "\xF0\x9F\x87\xAB";         // regional indicator F
    texts.insert(texts.end(), {marks, embeddings, joiners, flags, "\xED\xA0\x80\xF4\x90\x80\x80\xC0\xAF"});
    for (const std::string& text : texts)
        for (bool wrap : {false, true}) {
            std::vector<LaidLine> lines = lay(text, wrap, 200);
            std::size_t glyphs = 0, covered = 0;
            for (const LaidLine& l : lines) {
                glyphs += l.glyphs.size();
                covered += l.last - l.first;
                ASSERT_TRUE(std::isfinite(l.width));
                for (const LaidGlyph& g : l.glyphs) ASSERT_LT(g.character, chars.size());
            }
            EXPECT_LE(covered, chars.size());
            EXPECT_LE(glyphs, chars.size() * 4) << "a few glyphs a character at most";
        }
}

TEST_F(ScriptsTest, ADrawnTextFollowsEveryChangeOfWhatItsLayoutDependsOn) {
    // Layouts are kept from frame to frame: each change must still show in the next frame.
    TestRun run;
    GameObject& canvas = run.add("Canvas");
    canvas.addComponent<Canvas>()->referenceResolution = {1280, 720};
    GameObject& o = run.add("Label", &canvas);
    auto* rt = o.addComponent<RectTransform>();
    rt->size = {1000, 400};
    auto* text = o.addComponent<Text>();
    text->text = "aaaa bbbb";
    Log log;
    SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
    auto quads = [&] { return buildUiDrawData(run.ctx, {1280, 720}, &font, sprites).vertices.size() / 4; };
    auto lines = [&] {
        std::set<float> baselines; // a and b have no descenders: their bottoms are on the baseline
        UiDrawData d = buildUiDrawData(run.ctx, {1280, 720}, &font, sprites);
        for (std::size_t v = 0; v + 3 < d.vertices.size(); v += 4) baselines.insert(std::round(d.vertices[v].y));
        return baselines.size();
    };
    EXPECT_EQ(quads(), 8u);
    text->text = "aaaa bbbb cc";
    EXPECT_EQ(quads(), 10u) << "new characters";
    text->text = "<b>aa</b>";
    EXPECT_EQ(quads(), 4u) << "markup read (bold drawn twice, as no bold face is loaded)";
    text->richText = false;
    EXPECT_EQ(quads(), 9u) << "markup shown";
    text->richText = true;
    text->text = "aaaa bbbb";
    text->fontSize = 60;
    EXPECT_EQ(lines(), 1u);
    rt->size = {200, 400};
    EXPECT_EQ(lines(), 2u) << "a narrower rectangle wraps";
    text->wrap = false;
    EXPECT_EQ(lines(), 1u) << "no wrapping";
}

TEST(ArabicShot, TheFirstLetterOfAShapedArabicLineIsAtTheRight) {
    GW_REQUIRE_VIEW();
    // "بناء" with its first letter in red: the red pixels lie right of the white ones.
    TestRun run;
    GameObject& canvas = run.add("Canvas");
    canvas.addComponent<Canvas>()->referenceResolution = {float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
    GameObject& o = run.add("Word", &canvas);
    o.addComponent<RectTransform>()->size = {300, 120};
    auto* text = o.addComponent<Text>();
    text->text = "<color=#FF0000>\xD8\xA8</color>\xD9\x86\xD8\xA7\xD8\xA1";
    text->fontSize = 80;
    text->color = {1, 1, 1, 1};
    Texture t = offscreenView().draw(run.ctx);
    double redX = 0, whiteX = 0;
    int red = 0, white = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            Pixel p = pixelAt(t, x, y);
            if (p.r > 200 && p.g < 80 && p.b < 80) redX += x, ++red;
            if (p.r > 200 && p.g > 200 && p.b > 200) whiteX += x, ++white;
        }
    ASSERT_GT(red, 50) << "the first letter is drawn";
    ASSERT_GT(white, 50) << "the rest is drawn";
    EXPECT_GT(redX / red, whiteX / white) << "the first letter at the right";
}

} // namespace
} // namespace gw::test
