// Widgets as drawn: a filled image covers its share of its rectangle, a text
// draws glyphs inside its rectangle only and never its markup.
#include "../render/OffscreenView.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/SpriteSizes.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/Widgets.h"

#include <set>

namespace gw::test {
namespace {

// A run with one canvas laid out at the test view's size: a unit is a pixel.
struct UiScene {
    TestRun run;
    GameObject* canvas = nullptr;

    UiScene() {
        canvas = &run.add("Canvas");
        Canvas* c = canvas->addComponent<Canvas>();
        c->referenceResolution = {float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
    }
    GameObject& widget(const std::string& name, Vec2 position, Vec2 size) {
        GameObject& o = run.add(name, canvas);
        auto* rt = o.addComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->size = size;
        return o;
    }
    // Pixel rectangle of a centred widget, x from the left, y from the top.
    struct Box {
        int x0, y0, x1, y1;
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    static Box boxOf(Vec2 position, Vec2 size) {
        float cx = OffscreenView::kWidth / 2.f + position.x, cy = OffscreenView::kHeight / 2.f - position.y;
        return {int(cx - size.x / 2), int(cy - size.y / 2), int(cx + size.x / 2), int(cy + size.y / 2)};
    }
    static bool sameAs(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 6; }
};

struct UiImageTest : ::testing::Test, UiScene {};

TEST_F(UiImageTest, FillAmountsFillTheirShareOfTheRectangle) {
    GW_REQUIRE_VIEW();
    struct Case {
        FillMethod method;
        float fill;
    };
    for (Case c : {Case{FillMethod::Horizontal, 0.5f}, Case{FillMethod::Vertical, 0.5f},
                   Case{FillMethod::Radial360, 0.5f}, Case{FillMethod::Horizontal, 0.25f}}) {
        UiScene scene;
        GameObject& bar = scene.widget("Bar", {0, 0}, {200, 100});
        auto* image = bar.addComponent<Image>();
        image->color = {0, 1, 0, 1};
        image->fillAmount = c.fill;
        image->fillMethod = c.method;
        Texture t = offscreenView().draw(scene.run.ctx);
        Box box = boxOf({0, 0}, {200, 100});
        int filled = 0, inside = 0;
        for (int y = box.y0 + 1; y < box.y1 - 1; ++y)
            for (int x = box.x0 + 1; x < box.x1 - 1; ++x) {
                Pixel p = pixelAt(t, x, y);
                bool green = p.g > 200 && p.r < 40 && p.b < 40;
                filled += green;
                ++inside;
                // Which half is filled: the left one, the lower one, the right one (clockwise from the top).
                if (c.fill == 0.5f && x != (box.x0 + box.x1) / 2 && y != (box.y0 + box.y1) / 2) {
                    bool expected = c.method == FillMethod::Horizontal ? x < (box.x0 + box.x1) / 2
                                    : c.method == FillMethod::Vertical ? y > (box.y0 + box.y1) / 2
                                                                       : x > (box.x0 + box.x1) / 2;
                    ASSERT_EQ(green, expected) << int(c.method) << " at " << x << "," << y;
                }
            }
        EXPECT_NEAR(double(filled) / inside, c.fill, 0.03) << int(c.method);
        for (int x = 0; x < OffscreenView::kWidth; ++x) // nothing green outside the rectangle
            for (int y : {box.y0 - 2, box.y1 + 2}) EXPECT_LT(pixelAt(t, x, y).g, 200);
    }
}

TEST_F(UiImageTest, ATextDrawsGlyphsInsideItsRectangleOnly) {
    GW_REQUIRE_VIEW();
    Texture empty = offscreenView().draw(run.ctx);
    // Far more text than fits: it wraps and runs past the bottom, and is cut there.
    GameObject& o = widget("Text", {10, 20}, {150, 60});
    auto* text = o.addComponent<Text>();
    text->text = "The <b>foundation</b> starts <color=#FF0000>with</color> a hole, dug out one spot at a time "
                 "until the ground is level and the cement can be poured.";
    text->fontSize = 24;
    text->alignment = TextAlignment::UpperLeft;
    Texture t = offscreenView().draw(run.ctx);
    Box box = boxOf({10, 20}, {150, 60});
    int glyphPixels = 0;
    for (int y = 0; y < OffscreenView::kHeight; ++y)
        for (int x = 0; x < OffscreenView::kWidth; ++x) {
            bool changed = !sameAs(pixelAt(t, x, y), pixelAt(empty, x, y));
            if (box.contains(x, y))
                glyphPixels += changed;
            else
                ASSERT_FALSE(changed) << "a glyph pixel outside the rectangle at " << x << "," << y;
        }
    EXPECT_GT(glyphPixels, 150 * 60 / 20);
}

TEST_F(UiImageTest, LargeAndSmallTextsHaveSharpEdges) {
    GW_REQUIRE_VIEW();
    // A glyph scaled up from a smaller bitmap has soft edges several pixels
    // wide; one rasterised at its size goes from background to full within
    // about a pixel. Across the stem of an 'l', left to right, at each size,
    // plain and bold (the bold face's stem is wider, and as sharp).
    for (int fontSize : {32, 60, 150}) {
        int plainStem = 0;
        for (const char* markup : {"l", "<b>l</b>"}) {
            UiScene scene;
            scene.widget("Back", {0, 0}, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)})
                .addComponent<Image>()
                ->color = {0, 0, 0, 1};
            GameObject& o = scene.widget("Title", {0, 0}, {300, 220});
            auto* text = o.addComponent<Text>();
            text->text = markup;
            text->fontSize = fontSize;
            text->color = {1, 1, 1, 1};
            Texture t = offscreenView().draw(scene.run.ctx);
            int row = OffscreenView::kHeight / 2, full = 0, partial = 0;
            for (int x = 0; x < OffscreenView::kWidth; ++x) {
                int v = pixelAt(t, x, row).r;
                full += v > 230;
                partial += v > 25 && v <= 230;
            }
            EXPECT_GT(full, plainStem) << markup << " at " << fontSize;
            EXPECT_LE(partial, 2) << "soft stem edges: " << markup << " at " << fontSize;
            plainStem = full;
        }
    }
}

TEST_F(UiImageTest, ATextThatChangesSizeEveryFrameHoldsOnlyAFewAtlases) {
    GW_REQUIRE_VIEW();
    // As while a window is dragged larger: a new pixel size every frame. The
    // atlases of sizes no longer drawn are let go, not kept for seconds.
    GameObject& o = widget("Title", {0, 0}, {300, 200});
    auto* text = o.addComponent<Text>();
    text->text = "Level complete!";
    text->color = {1, 1, 1, 1};
    for (int size = 20; size < 80; ++size) {
        text->fontSize = size;
        offscreenView().renderer->render(run.ctx, OffscreenView::kWidth, OffscreenView::kHeight);
    }
    EXPECT_LE(offscreenView().renderer->stats().pictures, 30u);
}

TEST_F(UiImageTest, APictureLetGoWhileHiddenLooksTheSameWhenShownAgain) {
    GW_REQUIRE_VIEW();
    // The renderer keeps only the GPU's copy of a sprite; once the picture has
    // been off the screen long enough to be let go, it goes up again from its file.
    auto* image = widget("Background", {0, 0}, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)})
                      .addComponent<Image>();
    image->sprite = "menu-background";
    image->cover = true;
    Texture first = offscreenView().draw(run.ctx);
    image->setEnabled(false);
    for (int i = 0; i < 130; ++i) offscreenView().draw(run.ctx);
    EXPECT_EQ(offscreenView().renderer->stats().pictures, 0u) << "let go while hidden";
    image->setEnabled(true);
    Texture again = offscreenView().draw(run.ctx);
    ASSERT_EQ(again.rgba.size(), first.rgba.size());
    EXPECT_TRUE(again.rgba == first.rgba) << "the same picture";
    Pixel centre = pixelAt(again, OffscreenView::kWidth / 2, OffscreenView::kHeight / 2);
    EXPECT_FALSE(centre.r > 200 && centre.g < 60 && centre.b > 200) << "not the magenta of a lost picture";
}

TEST_F(UiImageTest, APictureThatWentUpForASmallFrameIsAsSharpAsEverInALargerOne) {
    GW_REQUIRE_VIEW();
    // A sprite larger than the frame goes up at the size that covers the
    // frame; a larger frame later takes it up again at the size it needs.
    auto* image = widget("Background", {0, 0}, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)})
                      .addComponent<Image>();
    image->sprite = "menu-background";
    image->cover = true;
    canvas->getComponent<Canvas>()->referenceResolution = {1280, 720};
    image->gameObject().getComponent<RectTransform>()->size = {1280, 720};
    Renderer& r = *offscreenView().renderer;
    auto frame = [&](int w, int h) {
        r.render(run.ctx, w, h);
        return r.readPixels();
    };
    Texture large = frame(1280, 720);
    image->setEnabled(false);
    for (int i = 0; i < 130; ++i) frame(320, 180);
    image->setEnabled(true);
    Texture small = frame(320, 180);
    EXPECT_EQ(small.width, 320);
    Texture again = frame(1280, 720);
    ASSERT_EQ(again.rgba.size(), large.rgba.size());
    EXPECT_TRUE(again.rgba == large.rgba) << "the same picture as when it went up for the large frame";
}

TEST(SlicedImageTest, TheFrameKeepsItsSizeWhateverTheRectangle) {
    // frame.png is 64 x 64; a slice of 16 sprite pixels is a frame 16 / pixelsPerUnit units wide.
    struct Case {
        Vec2 size;
        float pixelsPerUnit, fill;
        std::set<float> xs, us; // every x (from the rectangle's left) and u the quads use
    };
    const Case cases[] = {
        {{200, 80}, 1, 1, {0, 16, 184, 200}, {0, 0.25f, 0.75f, 1}},
        {{200, 80}, 2, 1, {0, 8, 192, 200}, {0, 0.25f, 0.75f, 1}},
        {{200, 20}, 1, 1, {0, 10, 190, 200}, {0, 0.25f, 0.75f, 1}}, // thinner than two frames: all of it, smaller
        {{200, 80}, 1, 0.5f, {0, 16, 100}, {0, 0.25f, 0.5f}},       // cut in the middle part
    };
    for (const Case& c : cases) {
        UiScene scene;
        GameObject& o = scene.widget("Button", {0, 0}, c.size);
        auto* image = o.addComponent<Image>();
        image->sprite = "frame";
        image->slice = 16;
        image->pixelsPerUnit = c.pixelsPerUnit;
        image->fillAmount = c.fill;
        Log log;
        SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
        UiDrawData d = buildUiDrawData(scene.run.ctx, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)},
                                       nullptr, sprites);
        float left = OffscreenView::kWidth / 2.f - c.size.x / 2;
        std::set<float> xs, us;
        for (const UiVertex& v : d.vertices) xs.insert(v.x - left), us.insert(v.u);
        EXPECT_EQ(xs, c.xs) << c.size.x << "x" << c.size.y << " fill " << c.fill;
        ASSERT_EQ(us.size(), c.us.size());
        auto u = us.begin();
        for (float expected : c.us) EXPECT_NEAR(*u++, expected, 1e-5f);
        EXPECT_EQ(d.indices.size(), (c.fill < 1 ? 6u : 9u) * 6) << "quads";
    }
}

TEST(CoveringImageTest, ShowsTheMiddleOfItsSpriteAtItsOwnProportions) {
    // frame.png is square: a wide rectangle shows its middle rows, a tall one its middle columns.
    struct Case {
        Vec2 size;
        float u0, v0, u1, v1;
    };
    for (Case c :
         {Case{{200, 100}, 0, 0.25f, 1, 0.75f}, Case{{100, 200}, 0.25f, 0, 0.75f, 1}, Case{{120, 120}, 0, 0, 1, 1}}) {
        UiScene scene;
        auto* image = scene.widget("Background", {0, 0}, c.size).addComponent<Image>();
        image->sprite = "frame";
        image->cover = true;
        Log log;
        SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
        UiDrawData d = buildUiDrawData(scene.run.ctx, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)},
                                       nullptr, sprites);
        ASSERT_EQ(d.vertices.size(), 4u);
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (const UiVertex& v : d.vertices)
            u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        EXPECT_NEAR(u0, c.u0, 1e-5f) << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(u1, c.u1, 1e-5f) << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(v0, c.v0, 1e-5f) << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(v1, c.v1, 1e-5f) << c.size.x << "x" << c.size.y;
    }
}

// A texture of two halves: red on the left, blue on the right.
std::shared_ptr<const Texture> halves(int w, int h) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->rgba.insert(t->rgba.end(),
                           {std::uint8_t(x < w / 2 ? 255 : 0), 0, std::uint8_t(x < w / 2 ? 0 : 255), 255});
    return t;
}

TEST(MadeSpriteTest, ASpriteIsTheRectangleOfItsTextureCutToItsBounds) {
    auto t = halves(40, 20);
    struct Case {
        SpriteRect rect;
        bool made;
        SpriteRect expected;
        float u0, v0, u1, v1;
    };
    const Case cases[] = {
        {{0, 0, 40, 20}, true, {0, 0, 40, 20}, 0, 0, 1, 1},         // the whole texture
        {{20, 0, 20, 10}, true, {20, 0, 20, 10}, 0.5f, 0.5f, 1, 1}, // the bottom right quarter
        {{-10, 5, 100, 100}, true, {0, 5, 40, 15}, 0, 0, 1, 0.75f}, // cut to the texture
        {{40, 0, 10, 10}, false, {}, 0, 0, 0, 0},                   // outside: nothing
        {{0, 0, 0, 20}, false, {}, 0, 0, 0, 0},                     // no area
    };
    for (const Case& c : cases) {
        auto s = Sprite::Create(t, c.rect, {0.5f, 0.5f});
        ASSERT_EQ(s != nullptr, c.made) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
        if (!s) continue;
        EXPECT_EQ(s->size(), (Vec2{c.expected.width, c.expected.height}));
        float u0, v0, u1, v1;
        s->uv(u0, v0, u1, v1);
        EXPECT_FLOAT_EQ(u0, c.u0);
        EXPECT_FLOAT_EQ(v0, c.v0);
        EXPECT_FLOAT_EQ(u1, c.u1);
        EXPECT_FLOAT_EQ(v1, c.v1);
    }
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}, {}), nullptr);
    auto broken = std::make_shared<Texture>();
    broken->width = broken->height = 8; // no pixels behind the size
    EXPECT_EQ(Sprite::Create(broken, {0, 0, 8, 8}, {}), nullptr);
}

TEST(MadeSpriteTest, TheCurrentSpriteSizeIsTheMadeSpritesElseTheNamedPictures) {
    SpriteSizes sizes(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites");
    Image image;
    EXPECT_EQ(sizes.current(image), (Vec2{0, 0})) << "no sprite";
    image.sprite = "frame";
    EXPECT_EQ(sizes.current(image), (Vec2{64, 64}));
    image.madeSprite = Sprite::Create(halves(40, 20), {0, 0, 30, 20}, {0.5f, 0.5f});
    EXPECT_EQ(sizes.current(image), (Vec2{30, 20}));
    image.madeSprite = nullptr;
    for (const char* bad : {"missing", "../ui/sprites/frame", ""}) {
        image.sprite = bad;
        EXPECT_EQ(sizes.current(image), (Vec2{0, 0})) << bad;
    }
}

TEST_F(UiImageTest, AnAspectPreservedSpriteIsLetterboxedInsideItsRectangle) {
    // A 2:1 sprite in a square shows as a centred band of the square's width
    // and half its height; without the flag it stretches over the square.
    for (bool preserve : {true, false}) {
        UiScene scene;
        auto* image = scene.widget("Slot", {0, 0}, {200, 200}).addComponent<Image>();
        image->madeSprite = Sprite::Create(halves(40, 20), {0, 0, 40, 20}, {0.5f, 0.5f});
        image->preserveAspect = preserve;
        Log log;
        SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
        const Vec2 screen{float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
        UiDrawData d = buildUiDrawData(scene.run.ctx, screen, nullptr, sprites);
        ASSERT_EQ(d.vertices.size(), 4u);
        float y0 = 1e9f, y1 = -1e9f, x0 = 1e9f, x1 = -1e9f;
        for (const UiVertex& v : d.vertices)
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        EXPECT_FLOAT_EQ(x1 - x0, 200);
        EXPECT_FLOAT_EQ(y1 - y0, preserve ? 100 : 200);
        EXPECT_FLOAT_EQ((y0 + y1) / 2, screen.y / 2) << "centred";
        EXPECT_EQ(d.commands.back().texture, image->madeSprite->texture());
    }
    GW_REQUIRE_VIEW();
    UiScene empty;
    empty.widget("Slot", {0, 0}, {200, 200});
    Texture bare = offscreenView().draw(empty.run.ctx);
    UiScene scene;
    auto* image = scene.widget("Slot", {0, 0}, {200, 200}).addComponent<Image>();
    image->madeSprite = Sprite::Create(halves(40, 20), {0, 0, 40, 20}, {0.5f, 0.5f});
    image->preserveAspect = true;
    Texture t = offscreenView().draw(scene.run.ctx);
    Box box = boxOf({0, 0}, {200, 200});
    const int cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    Pixel left = pixelAt(t, box.x0 + 20, cy), right = pixelAt(t, box.x1 - 20, cy);
    EXPECT_TRUE(left.r > 200 && left.b < 60) << "the picture's left half on the left";
    EXPECT_TRUE(right.b > 200 && right.r < 60) << "its right half on the right";
    for (int y : {box.y0 + 20, box.y1 - 20}) { // the bands above and below stay empty
        EXPECT_TRUE(sameAs(pixelAt(t, cx - 40, y), pixelAt(bare, cx - 40, y))) << "letterbox band at y " << y;
    }
}

TEST(FallbackFontTest, ChineseTextIsDrawnFromTheFallbackAndWrapsBetweenItsCharacters) {
    Font font;
    std::string why;
    bool loaded = false, fallback = false;
    for (const std::string& path : Font::defaultPaths(GW_SOURCE_DIR "/content"))
        if ((loaded = font.load(path, why))) break;
    for (const std::string& path : Font::defaultFallbackPaths(GW_SOURCE_DIR "/content"))
        if (loaded && (fallback = font.loadFallback(path, why))) break;
    if (!fallback) GTEST_SKIP() << "no fallback font: " << why;
    auto face = font.face(20);
    const Font::Glyph question = face->glyph(U'?'), build = face->glyph(U'\u5EFA'), a = face->glyph(U'a');
    EXPECT_GT(build.x1 - build.x0, question.x1 - question.x0) << "a glyph of its own, not the '?'";
    EXPECT_GT(build.advance, a.advance);

    // Eighty characters and no space: they wrap at the rectangle's width, none drawn past it.
    UiScene scene;
    GameObject& o = scene.widget("Body", {0, 0}, {200, 200});
    auto* text = o.addComponent<Text>();
    for (int i = 0; i < 40; ++i) text->text += "\xE5\xBB\xBA\xE8\xAE\xBE"; // U+5EFA U+8BBE
    text->fontSize = 20;
    text->alignment = TextAlignment::UpperLeft;
    Log log;
    SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
    const Vec2 screen{float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
    UiDrawData d = buildUiDrawData(scene.run.ctx, screen, &font, sprites);
    const float left = screen.x / 2 - 100, right = screen.x / 2 + 100;
    std::set<float> tops;
    for (std::size_t v = 0; v + 3 < d.vertices.size(); v += 4) {
        EXPECT_GE(d.vertices[v].x, left - 1);
        EXPECT_LE(d.vertices[v + 1].x, right + 1);
        tops.insert(d.vertices[v + 2].y);
    }
    EXPECT_GE(tops.size(), 5u) << "several lines";
}

TEST(RichTextTest, TagsAreNeverCharactersAndStyleWhatTheyEnclose) {
    auto chars =
        parseRichText("a<b>b</b><color=#00FF00>c</color><size=28>d</size><i>e</i><unknown>f", {1, 1, 1, 1}, 14);
    std::u32string codes;
    for (auto& c : chars) codes += c.code;
    EXPECT_EQ(codes, U"abcdef");
    EXPECT_TRUE(chars[1].bold);
    EXPECT_FALSE(chars[2].bold);
    EXPECT_EQ(chars[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(chars[3].sizeScale, 2);
    // A lone '<' and a broken UTF-8 sequence are shown, not lost.
    auto odd = parseRichText("1 < 2 \xC3", {0, 0, 0, 1}, 14);
    ASSERT_EQ(odd.size(), 7u);
    EXPECT_EQ(odd[2].code, U'<');
    EXPECT_EQ(odd[6].code, U'\uFFFD');
}

TEST(RichTextTest, PlainTextDrawsEveryCharacterAsWrittenInItsOwnColourAndSize) {
    // Text from outside: its tags are characters, and none changes how anything is drawn.
    Font font;
    std::string why;
    bool loaded = false;
    for (const std::string& path : Font::defaultPaths(GW_SOURCE_DIR "/content"))
        if ((loaded = font.load(path, why))) break;
    if (!loaded) GTEST_SKIP() << why;
    for (const char* written : {"Save <50% today> only", "<size=400>Free</size>", "<color=#00000000>hidden</color>",
                                "<b>bold</b> <i>x</i>"}) {
        UiScene scene;
        auto* text = scene.widget("Ad", {0, 0}, {OffscreenView::kWidth, 60}).addComponent<Text>();
        text->text = written;
        text->fontSize = 14;
        text->richText = false;
        text->wrap = false;
        text->color = {0.2f, 0.4f, 0.6f, 1};
        Log log;
        SpriteCache sprites(std::string(GW_SOURCE_DIR) + "/tests/fixtures/ui/sprites", log);
        UiDrawData d = buildUiDrawData(scene.run.ctx, {float(OffscreenView::kWidth), float(OffscreenView::kHeight)},
                                       &font, sprites);
        std::size_t inked = 0;
        for (const char* c = written; *c; ++c) inked += *c != ' ';
        EXPECT_EQ(d.vertices.size(), inked * 4) << written << ": one glyph for each character but the spaces";
        for (const UiVertex& v : d.vertices) {
            EXPECT_EQ((Color{v.r, v.g, v.b, v.a}), text->color) << written;
        }
        for (std::size_t v = 0; v + 3 < d.vertices.size(); v += 4)
            EXPECT_LE(d.vertices[v + 2].y - d.vertices[v].y, 20) << written << ": every glyph at 14 px";
    }
}

} // namespace
} // namespace gw::test
