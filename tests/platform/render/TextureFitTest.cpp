// Pictures beyond the driver's largest texture side: scaled down to fit, in
// proportion and colour, and drawn as themselves rather than as a black box.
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

} // namespace
} // namespace gw::test
