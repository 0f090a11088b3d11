// Debug drawing: a trigger volume that draws nothing of its own shows as a
// wire box where its projection falls, only while debug drawing is on.
#include "OffscreenView.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"

#include <glm/glm.hpp>

#include <cmath>

namespace gw::test {
namespace {

TEST(DebugDraw, ATriggerVolumeShowsInsideItsProjectedBoxOnlyWhileOn) {
    GW_REQUIRE_VIEW();
    TestRun run;
    GameObject& eye = run.add("Camera");
    eye.transform().localPosition = {0, 0, -5};
    eye.addComponent<Camera>();
    GameObject& gate = run.add("Gate");
    gate.addComponent<BoxCollider>()->isTrigger = true;
    Renderer& renderer = *offscreenView().renderer;

    const Texture plain = offscreenView().draw(run.ctx);
    renderer.setDebugDraw(true);
    const Texture drawn = offscreenView().draw(run.ctx);
    renderer.setDebugDraw(false);
    const Texture again = offscreenView().draw(run.ctx);

    // The unit box's front face, 4.5 ahead, spans `front` pixels from the
    // centre; its back face, 5.5 ahead, `back`: its edges fall between.
    const float perUnit = (OffscreenView::kHeight / 2.f) / std::tan(glm::radians(30.f));
    const int front = int(std::ceil(0.5f / 4.5f * perUnit)), back = int(0.5f / 5.5f * perUnit);
    const int cx = OffscreenView::kWidth / 2, cy = OffscreenView::kHeight / 2;
    auto differs = [](Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    };
    int inside = 0, outside = 0, yellow = 0;
    for (int y = 0; y < OffscreenView::kHeight; ++y)
        for (int x = 0; x < OffscreenView::kWidth; ++x) {
            const Pixel p = pixelAt(drawn, x, y);
            const bool changed = differs(pixelAt(plain, x, y), p);
            const bool within = std::abs(x - cx) <= front + 1 && std::abs(y - cy) <= front + 1;
            (within ? inside : outside) += changed;
            const Pixel before = pixelAt(plain, x, y);
            // Towards yellow from the sky: more red, much less blue (line edges blend with the sky).
            if (changed && p.r >= before.r && p.b < before.b - 40) ++yellow;
            EXPECT_FALSE(differs(pixelAt(plain, x, y), pixelAt(again, x, y))) << "off again at " << x << "," << y;
        }
    // Twelve edges: at least the front and back squares' outlines.
    EXPECT_GT(inside, 4 * 2 * back) << "the box's edges show";
    EXPECT_EQ(outside, 0) << "nothing outside the box's projection changes";
    EXPECT_GT(yellow, inside / 2) << "a trigger volume is yellow";
    EXPECT_EQ(debugBoxes(run.ctx).size(), 1u);
}

} // namespace
} // namespace gw::test
