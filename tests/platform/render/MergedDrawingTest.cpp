// Still objects drawn from merged buffers: the same picture as drawn one by
// one, a few draw calls, and an object that changes (moves, is carried by a
// moving parent, is switched off, gets another material) drawn where and as it
// now is from the frame it changed.
#include "OffscreenView.h"

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace gw::test {
namespace {

struct Difference {
    double mean = 0;  // per channel, 0 to 255
    double apart = 0; // share of pixels with a channel more than 24 apart
};

Difference compare(const Texture& a, const Texture& b) {
    Difference d;
    std::size_t pixels = a.rgba.size() / 4, far = 0;
    double sum = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
            int diff = std::abs(int(a.rgba[p * 4 + k]) - int(b.rgba[p * 4 + k]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 24) ++far;
    }
    d.mean = sum / double(pixels * 3);
    d.apart = double(far) / double(pixels);
    return d;
}

// A second renderer on the view's context that never merges: the picture
// each frame is compared with.
Renderer& oneByOne() {
    static std::unique_ptr<Renderer> r = [] {
        std::string why;
        auto made = Renderer::create(std::string(GW_SOURCE_DIR) + "/content", offscreenView().log, why);
        if (made) {
            RenderQuality q = made->quality();
            q.mergeStatic = false;
            made->setQuality(q);
        }
        return made;
    }();
    return *r;
}

struct MergedDrawingTest : ::testing::Test {
    std::unique_ptr<TestRun> run = std::make_unique<TestRun>();
    Renderer& renderer = *offscreenView().renderer;

    MaterialRef material(const std::string& name, Color c) {
        return run->ctx.get<MaterialLibrary>().add({name, c, ""});
    }
    GameObject& mesh(const std::string& name, PrimitiveMesh kind, MaterialRef m, Vec3 position, Vec3 scale = {1, 1, 1},
                     GameObject* parent = nullptr) {
        GameObject& o = run->add(name, parent);
        o.transform().localPosition = position;
        o.transform().localScale = scale;
        auto* r = o.addComponent<MeshRenderer>();
        r->mesh = kind;
        r->material = std::move(m);
        return o;
    }
    // A yard of mixed still things on a ground, seen from above and behind,
    // with the sun's shadows: every mesh kind, a mirrored box, a pole thinner
    // than the shadow map's texels, a see-through pane, a child of a parent.
    void yard() {
        run = std::make_unique<TestRun>();
        GameObject& cam = run->add("Camera");
        cam.transform().localPosition = {0, 6, -9};
        cam.transform().localEulerAngles = {30, 0, 0};
        cam.addComponent<Camera>();
        MaterialRef grey = material("Grey", {0.6f, 0.6f, 0.6f, 1}), red = material("Red", {0.9f, 0.1f, 0.1f, 1}),
                    blue = material("Blue", {0.2f, 0.3f, 0.8f, 1}), wood = material("Wood", {0.6f, 0.42f, 0.25f, 1});
        mesh("Ground", PrimitiveMesh::Plane, grey, {0, 0, 0}, {3, 1, 3});
        mesh("Tower", PrimitiveMesh::Box, red, {0, 1.5f, 0}, {1, 3, 1});
        mesh("Ball", PrimitiveMesh::Sphere, blue, {-2.5f, 0.5f, 1});
        mesh("Drum", PrimitiveMesh::Cylinder, wood, {2.5f, 0.5f, 1}, {0.8f, 0.5f, 0.8f});
        mesh("Bollard", PrimitiveMesh::Capsule, red, {-1.5f, 0.6f, -2}, {0.4f, 0.6f, 0.4f});
        mesh("Mirrored", PrimitiveMesh::Box, blue, {1.5f, 0.4f, -2}, {-0.8f, 0.8f, 0.8f});
        mesh("Pole", PrimitiveMesh::Box, wood, {-0.8f, 1, 2}, {0.03f, 2, 0.03f});
        mesh("Pane", PrimitiveMesh::Box, material("Glass", {0.1f, 0.3f, 1, 0.4f}), {0.8f, 0.8f, -1},
             {1.2f, 1.6f, 0.05f});
        GameObject& crate = run->add("Crate");
        crate.transform().localPosition = {3, 0, -1};
        mesh("Lid", PrimitiveMesh::Box, wood, {0, 0.3f, 0}, {0.6f, 0.6f, 0.6f}, &crate);
    }
    // `frames` frames merged (where still objects have waited to join).
    Texture drawMerged(int frames = 1) {
        Texture t;
        for (int i = 0; i < frames; ++i) t = offscreenView().draw(run->ctx);
        return t;
    }
    Texture drawOneByOne() {
        oneByOne().render(run->ctx, OffscreenView::kWidth, OffscreenView::kHeight);
        EXPECT_EQ(oneByOne().stats().merged, 0u);
        return oneByOne().readPixels();
    }
};

#define EXPECT_SAME_PICTURE(a, b)                                                                                      \
    do {                                                                                                               \
        Difference d_ = compare(a, b);                                                                                 \
        EXPECT_LT(d_.mean, 0.5) << "mean difference per channel";                                                      \
        EXPECT_LT(d_.apart, 0.002) << "share of pixels apart";                                                         \
    } while (0)

TEST_F(MergedDrawingTest, MergedAndOneByOneDrawTheSamePictureInFewerDrawCalls) {
    GW_REQUIRE_VIEW();
    ASSERT_TRUE(renderer.quality().mergeStatic) << "merging is on by default";
    yard();
    Texture single = drawOneByOne();
    const std::size_t singleCalls = oneByOne().stats().drawCalls;
    Texture merged = drawMerged(StaticBatch::kNewSettle + 1);
    EXPECT_EQ(renderer.stats().merged, 8u) << "all but the see-through pane";
    EXPECT_EQ(renderer.stats().objects, 9u);
    EXPECT_SAME_PICTURE(merged, single);
    EXPECT_LE(renderer.stats().drawCalls, 6u) << "lit: the cell's round things in full and the rest, the ground "
                                                 "(larger than a cell); their shadows; the pane";
    EXPECT_LT(renderer.stats().drawCalls, singleCalls);
    // Nothing changed: the map of shadows is kept, and so is the picture.
    Texture again = drawMerged();
    EXPECT_TRUE(renderer.stats().shadowReused);
    EXPECT_EQ(again.rgba, merged.rgba);
}

// Whatever changes a merged object takes it out of the batch on that frame:
// the picture is the one drawn without merging while it keeps changing, and
// after it has kept still long enough to join again.
TEST_F(MergedDrawingTest, AnObjectThatChangesIsDrawnWhereAndAsItNowIs) {
    GW_REQUIRE_VIEW();
    struct Case {
        const char* what;
        std::function<void(TestRun&, int step)> change;
        std::size_t mergedWhileChanging, mergedAfter;
    };
    const Case cases[] = {
        {"its transform is set",
         [](TestRun& r, int step) {
             r.scene.find("Tower")->transform().localPosition = {0.7f * step, 1.5f, 0};
         },
         7, 8},
        {"its parent moves",
         [](TestRun& r, int step) {
             r.scene.find("Crate")->transform().localPosition = {3, 0.5f * step, -1};
         },
         7, 8},
        {"it is re-parented under a moving object",
         [](TestRun& r, int step) {
             if (GameObject* lid = r.scene.find("Crate/Lid")) lid->setParent(r.scene.find("Tower"));
             r.scene.find("Tower")->transform().localPosition = {0, 1.5f + step * 0.2f, 0};
         },
         6, 8},
        {"it is switched off", [](TestRun& r, int) { r.scene.find("Ball")->SetActive(false); }, 7, 7},
        {"its renderer gets another material",
         [](TestRun& r, int step) {
             r.scene.find("Drum")->getComponent<MeshRenderer>()->material =
                 r.ctx.get<MaterialLibrary>().find(step % 2 ? "Red" : "Blue");
         },
         7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        yard();
        drawMerged(StaticBatch::kNewSettle + 1);
        ASSERT_EQ(renderer.stats().merged, 8u);
        for (int step = 1; step <= 3; ++step) {
            c.change(*run, step);
            Texture merged = drawMerged();
            EXPECT_EQ(renderer.stats().merged, c.mergedWhileChanging) << "step " << step;
            EXPECT_SAME_PICTURE(merged, drawOneByOne());
        }
        Texture settled = drawMerged(StaticBatch::kRejoinFrames + 1);
        EXPECT_EQ(renderer.stats().merged, c.mergedAfter);
        EXPECT_SAME_PICTURE(settled, drawOneByOne());
    }
}

// The moved tower shows at its new place, and the ground where it stood.
TEST_F(MergedDrawingTest, AMovedObjectShowsAtItsNewPlaceAndNotAtItsOld) {
    GW_REQUIRE_VIEW();
    yard();
    Texture before = drawMerged(StaticBatch::kNewSettle + 1);
    ASSERT_EQ(renderer.stats().merged, 8u);
    auto reddish = [](Pixel p) { return p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b; };
    // The tower's upper middle, from the camera (0, 6, -9) at 30 degrees down:
    // at x = 0 it shows in the middle column; moved 2.2 m to the right, to the right of it.
    const int y = OffscreenView::kHeight / 2 - 20, cx = OffscreenView::kWidth / 2;
    ASSERT_TRUE(reddish(pixelAt(before, cx, y)));
    run->scene.find("Tower")->transform().localPosition = {2.2f, 1.5f, 0};
    Texture after = drawMerged();
    EXPECT_EQ(renderer.stats().merged, 7u);
    EXPECT_FALSE(reddish(pixelAt(after, cx, y))) << "the old place shows what is behind";
    bool found = false;
    for (int x = cx + 30; x < OffscreenView::kWidth && !found; ++x) found = reddish(pixelAt(after, x, y));
    EXPECT_TRUE(found) << "the tower at its new place";
}

} // namespace
} // namespace gw::test
