// Pictures beyond the driver's largest texture side: scaled down to fit, in
// proportion and colour, and drawn as themselves rather than as a black box;
// the mipmap levels made for every picture, drawn small as their average.
#include "OffscreenView.h"

#include "platform/render/TextureFit.h"
#include "platform/ui/Widgets.h"

namespace gw::test {
namespace {

// Left half red, right half blue, opaque.
Texture halves(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &t.rgba[(std::size_t(y) * w + x) * 4];
            const bool left = x < w / 2;
            p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = 255;
        }
    return t;
}

TEST(TextureFit, APictureTooLargeIsScaledDownInProportionAndColour) {
    struct Case {
        int w, h, max, outW, outH;
    } cases[] = {{16385, 1000, 16384, 16384, 1000},
                 {4096, 4096, 2048, 2048, 2048},
                 {5000, 10, 2048, 2048, 4},
                 {3, 9000, 2048, 1, 2048},
                 {640, 480, 2048, 640, 480}};
    for (const Case& c : cases) {
        Texture out = fitTexture(halves(c.w, c.h), c.max);
        EXPECT_EQ(out.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.height, c.outH) << c.w << "x" << c.h;
        ASSERT_EQ(out.rgba.size(), std::size_t(out.width) * out.height * 4);
        if (out.width < 4) continue;
        const std::uint8_t* first = &out.rgba[0];
        const std::uint8_t* last = &out.rgba[out.rgba.size() - 4];
        EXPECT_EQ(first[0], 255) << "red stays on the left";
        EXPECT_EQ(last[2], 255) << "blue stays on the right";
        EXPECT_EQ(first[3], 255);
    }
}

TEST(TextureFit, APictureWiderThanTheDriverAllowsIsDrawnNotBlack) {
    GW_REQUIRE_VIEW();
    TestRun run;
    GameObject& canvas = run.add("Canvas");
    canvas.addComponent<Canvas>()->referenceResolution = {float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
    GameObject& slot = run.add("Picture", &canvas);
    auto* rect = slot.addComponent<RectTransform>();
    rect->size = {200, 100};
    auto* image = slot.addComponent<RawImage>();
    // Wider than any driver's limit (llvmpipe's is 16384).
    image->texture = std::make_shared<Texture>(halves(32769, 4));
    Texture shot = offscreenView().draw(run.ctx);
    const int cy = OffscreenView::kHeight / 2, cx = OffscreenView::kWidth / 2;
    Pixel left = pixelAt(shot, cx - 60, cy), right = pixelAt(shot, cx + 60, cy);
    EXPECT_TRUE(left.r > 200 && left.b < 60) << int(left.r) << "," << int(left.g) << "," << int(left.b);
    EXPECT_TRUE(right.b > 200 && right.r < 60) << int(right.r) << "," << int(right.g) << "," << int(right.b);
}

// Black and white pixels in turn, like a fine grid that aliases when drawn small.
Texture checkers(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.resize(std::size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 2) std::fill_n(&t.rgba[(std::size_t(y) * w + x) * 4], 3, std::uint8_t(0));
    return t;
}

TEST(TextureFit, EachMipmapLevelHalvesTheOneAboveAndAveragesItsPixels) {
    // Sizes down to one pixel, rounded down as OpenGL's levels are.
    Texture level = checkers(300, 7);
    const std::pair<int, int> sizes[] = {{150, 3}, {75, 1}, {37, 1}, {18, 1}, {9, 1}, {4, 1}, {2, 1}, {1, 1}};
    for (const auto& [w, h] : sizes) {
        level = halveTexture(level);
        EXPECT_EQ(level.width, w);
        EXPECT_EQ(level.height, h);
        ASSERT_EQ(level.rgba.size(), std::size_t(w) * h * 4);
    }
    // Two by two of black and white: grey; a side of one pixel averages along the other only.
    Texture grey = halveTexture(checkers(4, 4));
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4) {
        EXPECT_EQ(grey.rgba[i], 128);
        EXPECT_EQ(grey.rgba[i + 3], 255);
    }
    Texture column = halveTexture(checkers(1, 4));
    ASSERT_EQ(column.width, 1);
    ASSERT_EQ(column.height, 2);
    EXPECT_EQ(column.rgba[0], 128);
    EXPECT_EQ(column.rgba[4], 128);
}

TEST(TextureFit, APictureDrawnAtAQuarterOfItsSizeShowsItsAverageNotItsGrid) {
    // The levels must be complete down to one pixel, or the picture would be
    // drawn black; and sampled, or the grid would show as black and white.
    GW_REQUIRE_VIEW();
    TestRun run;
    GameObject& canvas = run.add("Canvas");
    canvas.addComponent<Canvas>()->referenceResolution = {float(OffscreenView::kWidth), float(OffscreenView::kHeight)};
    GameObject& slot = run.add("Picture", &canvas);
    slot.addComponent<RectTransform>()->size = {75, 43};
    slot.addComponent<RawImage>()->texture = std::make_shared<Texture>(checkers(300, 171));
    Texture shot = offscreenView().draw(run.ctx);
    const int cx = OffscreenView::kWidth / 2, cy = OffscreenView::kHeight / 2;
    for (int dy = -15; dy <= 15; dy += 5)
        for (int dx = -30; dx <= 30; dx += 6) {
            Pixel p = pixelAt(shot, cx + dx, cy + dy);
            EXPECT_NEAR(int(p.r), 128, 24) << dx << "," << dy;
            EXPECT_NEAR(int(p.g), 128, 24) << dx << "," << dy;
        }
}

} // namespace
} // namespace gw::test
