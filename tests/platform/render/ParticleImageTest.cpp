// Particles in the picture: a burst in front of the camera covers the pixels
// around its projection and no others, behind an opaque box it is hidden, and
// confetti thrown from the camera shows over the UI.
#include "OffscreenView.h"

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Widgets.h"

#include <glm/glm.hpp>

#include <cmath>

namespace gw::test {
namespace {

struct ParticleImageTest : ::testing::Test {
    TestRun run;

    ParticleEmitter& emitter(Vec3 at) {
        GameObject& o = run.add("Emitter");
        o.transform().localPosition = at;
        auto* e = o.addComponent<ParticleEmitter>();
        // Still, lasting, one colour: the burst stands as one square where it was thrown.
        e->speed = 0, e->gravity = 0, e->lifetime = 100;
        e->sizeStart = e->sizeEnd = 0.6f;
        e->colorStart = e->colorEnd = {0.9f, 0.1f, 0.1f, 1};
        e->burst = 5;
        return *e;
    }
    static bool reddish(Pixel p) { return p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b; }
    static bool same(Pixel a, Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

TEST_F(ParticleImageTest, ABurstInFrontOfTheCameraCoversItsProjectionAndNothingElse) {
    GW_REQUIRE_VIEW();
    GameObject& cam = run.add("Camera");
    cam.transform().localPosition = {0, 0, -5};
    cam.addComponent<Camera>();
    ParticleEmitter& e = emitter({0, 0, 0});
    run.ctx.frame(1.0 / 60);
    Texture before = offscreenView().draw(run.ctx);
    e.Burst();
    run.ctx.frame(1.0 / 60);
    Texture after = offscreenView().draw(run.ctx);

    // Half of the 0.6 m quad, 5 m ahead, in pixels of the half-height (60 degrees high).
    const float half = 0.3f / (5 * std::tan(glm::radians(30.f))) * (OffscreenView::kHeight / 2.f);
    const int cx = OffscreenView::kWidth / 2, cy = OffscreenView::kHeight / 2;
    EXPECT_FALSE(reddish(pixelAt(before, cx, cy)));
    // The quad's rim is soft: the inner half is solid.
    const int inner = int(half * 0.5f), outer = int(std::ceil(half)) + 2;
    for (int d = -inner; d <= inner; d += 2) {
        EXPECT_TRUE(reddish(pixelAt(after, cx + d, cy))) << d;
        EXPECT_TRUE(reddish(pixelAt(after, cx, cy + d))) << d;
    }
    for (int y = 0; y < OffscreenView::kHeight; y += 3) {
        for (int x = 0; x < OffscreenView::kWidth; x += 3) {
            if (std::abs(x - cx) > outer || std::abs(y - cy) > outer) {
                ASSERT_TRUE(same(pixelAt(before, x, y), pixelAt(after, x, y))) << x << "," << y;
            }
        }
    }

    // An opaque box between the camera and the burst hides it.
    GameObject& box = run.add("Box");
    box.transform().localPosition = {0, 0, -2};
    box.addComponent<MeshRenderer>()->mesh = PrimitiveMesh::Box;
    Texture hidden = offscreenView().draw(run.ctx);
    EXPECT_FALSE(reddish(pixelAt(hidden, cx, cy)));
}

TEST_F(ParticleImageTest, ConfettiFromTheCameraShowsOverTheUi) {
    GW_REQUIRE_VIEW();
    GameObject& cam = run.add("Camera");
    cam.addComponent<Camera>();
    GameObject& canvas = run.add("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = run.add("Panel", &canvas);
    auto* rect = panel.addComponent<RectTransform>();
    rect->anchorMin = {0, 0}, rect->anchorMax = {1, 1};
    panel.addComponent<Image>()->color = {0.1f, 0.1f, 0.3f, 1};
    ParticleEmitter& e = emitter({50, 50, 50});
    e.fromCamera = true;
    e.cameraOffset = {0, 0, 5};
    e.Burst();
    run.ctx.frame(1.0 / 60);
    Texture image = offscreenView().draw(run.ctx);
    EXPECT_TRUE(reddish(pixelAt(image, OffscreenView::kWidth / 2, OffscreenView::kHeight / 2)));
    EXPECT_FALSE(reddish(pixelAt(image, 10, 10))) << "the panel everywhere else";
}

} // namespace
} // namespace gw::test
