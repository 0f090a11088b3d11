// Glyph atlases under load: the frame's glyph commands share one picture per
// page, and a text of thousands of distinct large glyphs stays within the
// atlas budget, dropping (with one log line) only what cannot fit.
#include "../render/OffscreenView.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/Widgets.h"

#include <set>

namespace gw::test {
namespace {

// UTF-8 of `count` distinct CJK ideographs from U+4E00 on (the fallback font draws them).
std::string ideographs(int count, int from = 0) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        char32_t c = U'\u4E00' + from + i;
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

struct GlyphAtlasTest : ::testing::Test {
    // A canvas laid out at `screen`: a unit is a pixel.
    explicit GlyphAtlasTest(Vec2 screen = {1280, 720}) : screen(screen) {
        canvas = &run.add("Canvas");
        canvas->addComponent<Canvas>()->referenceResolution = screen;
    }
    void SetUp() override {
        std::string why;
        bool loaded = false, fallback = false;
        for (const std::string& path : Font::defaultPaths(GW_SOURCE_DIR "/content"))
            if ((loaded = font.load(path, why))) break;
        for (const std::string& path : Font::defaultFallbackPaths(GW_SOURCE_DIR "/content"))
            if (loaded && (fallback = font.loadFallback(path, why))) break;
        if (!fallback) GTEST_SKIP() << "no fallback font: " << why;
    }
    Text& text(const std::string& name, Vec2 position, Vec2 size, std::string value, int fontSize) {
        GameObject& o = run.add(name, canvas);
        auto* rt = o.addComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->size = size;
        auto* t = o.addComponent<Text>();
        t->text = std::move(value);
        t->fontSize = fontSize;
        t->alignment = TextAlignment::UpperLeft;
        return *t;
    }
    UiDrawData frame() { return buildUiDrawData(run.ctx, screen, &font, sprites); }
    // The distinct pictures the frame's commands sample, and their bytes.
    static std::size_t pictureBytes(const UiDrawData& d, std::size_t* count = nullptr) {
        std::set<const Texture*> seen;
        std::size_t bytes = 0;
        for (const UiCommand& c : d.commands)
            if (c.texture && seen.insert(c.texture.get()).second) bytes += c.texture->rgba.size();
        if (count) *count = seen.size();
        return bytes;
    }
    static std::size_t glyphQuads(const UiDrawData& d) {
        std::size_t n = 0;
        for (const UiCommand& c : d.commands)
            if (c.texture) n += c.indexCount / 6;
        return n;
    }

    Vec2 screen;
    TestRun run;
    GameObject* canvas = nullptr;
    Font font;
    Log log;
    SpriteCache sprites{std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log};
};

TEST_F(GlyphAtlasTest, TextsOfOneSizeShareOnePicturePerPageInAFrame) {
    // The second text brings glyphs the first did not have: both still
    // sample the same picture, which holds every glyph of the frame.
    text("A", {0, 100}, {600, 60}, "Build the stairs", 24);
    text("B", {0, 0}, {600, 60}, "Pour cement QXZ", 24);
    text("C", {0, -100}, {600, 60}, ideographs(20), 24);
    UiDrawData d = frame();
    std::size_t pictures = 0;
    pictureBytes(d, &pictures);
    EXPECT_EQ(pictures, 1u);
    EXPECT_EQ(glyphQuads(d), 14u + 13u + 20u);
    // The next frame draws the same glyphs from the same picture: nothing is rasterised again.
    const Texture* first = d.commands.back().texture.get();
    UiDrawData again = frame();
    EXPECT_EQ(again.commands.back().texture.get(), first);
}

TEST_F(GlyphAtlasTest, TenThousandDistinctGlyphsAtTwoHundredPixelsStayWithinTheBudget) {
    // Most of a screen-sized text is cut off by its rectangle: those glyphs are never rasterised.
    Text& t = text("Title", {0, 0}, {1280, 720}, ideographs(10000), 200);
    UiDrawData d = frame();
    EXPECT_LE(font.atlasBytes(), Font::kAtlasBudget);
    EXPECT_LE(pictureBytes(d), Font::kAtlasBudget);
    EXPECT_GE(glyphQuads(d), 12u) << "what the screen shows is drawn";
    EXPECT_TRUE(d.warnings.empty());
    // Other sizes and other glyphs take pages that earlier frames used: the budget holds.
    for (int size : {200, 180, 160, 140, 120, 100}) {
        t.fontSize = size;
        t.text = ideographs(10000, size * 50);
        d = frame();
        EXPECT_LE(font.atlasBytes(), Font::kAtlasBudget) << size;
        EXPECT_LE(pictureBytes(d), Font::kAtlasBudget) << size;
        EXPECT_TRUE(d.warnings.empty()) << size;
    }
}

TEST_F(GlyphAtlasTest, AHugeTextShowsItsFirstCharactersWithOneLine) {
    // A megabyte of text from outside: laid out no further than any screen shows.
    Text& t = text("Feed", {0, 0}, {1280, 720}, std::string(1 << 20, 'x'), 1);
    t.wrap = true;
    UiDrawData d = frame();
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0], "text: a text of 1048576 characters shows its first 65536");
    EXPECT_LE(glyphQuads(d), 65536u);
    EXPECT_GT(glyphQuads(d), 1000u);
    EXPECT_TRUE(frame().warnings.empty()) << "one line, not one a frame";
}

struct HugeScreenTest : GlyphAtlasTest {
    HugeScreenTest() : GlyphAtlasTest({20000, 20000}) {}
};

TEST_F(HugeScreenTest, GlyphsBeyondTheBudgetAreDroppedWithOneLine) {
    // A screen that shows ten thousand glyphs at 200 px at once: more than the budget holds.
    text("Wall", {0, 0}, {20000, 20000}, ideographs(10000), 200);
    UiDrawData d = frame();
    EXPECT_LE(font.atlasBytes(), Font::kAtlasBudget);
    EXPECT_LE(pictureBytes(d), Font::kAtlasBudget);
    const std::size_t drawn = glyphQuads(d);
    EXPECT_GT(drawn, 100u);
    EXPECT_LT(drawn, 10000u);
    EXPECT_EQ(drawn + font.droppedThisFrame(), 10000u) << "each glyph drawn once or dropped, none twice";
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_NE(d.warnings[0].find("glyphs not drawn"), std::string::npos) << d.warnings[0];
    // The same text next frame: the same glyphs are drawn, no new line.
    UiDrawData next = frame();
    EXPECT_EQ(glyphQuads(next), drawn);
    EXPECT_TRUE(next.warnings.empty());
}

} // namespace
} // namespace gw::test
