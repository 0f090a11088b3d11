// Rendered pictures checked by what they must show: a box's projection, its
// shadow, a translucent pane, culling and instanced draws.
#include "OffscreenView.h"

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gw::test {
namespace {

// Draws small scenes offscreen and checks chosen pixels and draw counts against values worked out
// from the camera's geometry. Tests fill their own run through camera(), mesh() and material(),
// draw it with the shared offscreenView() and read the picture with pixelAt(). GW_REQUIRE_VIEW()
// has to come before any drawing, because the renderer is null when no window or renderer could be
// made. The view outlives the single test, so its stats are read after the test's own draw.
struct RenderImageTest : ::testing::Test {
    TestRun run;
    // material() uses run while the fixture is being built, so run must be declared above red and
    // grey.
    MaterialRef red = material("Red", {0.9f, 0.1f, 0.1f, 1});
    MaterialRef grey = material("Grey", {0.6f, 0.6f, 0.6f, 1});

    MaterialRef material(const std::string& name, Color c) {
        Material m;
        m.name = name;
        m.color = c;
        return run.ctx.get<MaterialLibrary>().add(m);
    }
    GameObject& mesh(const std::string& name, PrimitiveMesh kind, MaterialRef m, Vec3 position,
                     Vec3 scale = {1, 1, 1}) {
        GameObject& o = run.add(name);
        o.transform().localPosition = position;
        o.transform().localScale = scale;
        auto* r = o.addComponent<MeshRenderer>();
        r->mesh = kind;
        r->material = std::move(m);
        return o;
    }
    // A camera at `eye` looking along +z, 60 degrees high.
    void camera(Vec3 eye, float pitchDegrees = 0) {
        GameObject& o = run.add("Camera");
        o.transform().localPosition = eye;
        o.transform().localEulerAngles = {pitchDegrees, 0, 0};
        o.addComponent<Camera>();
    }
    // Red must be more than twice each other channel, so shading may darken a red box while a grey
    // surface, with its channels about equal, never passes.
    static bool reddish(Pixel p) { return p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b; }
    static int brightness(Pixel p) { return p.r + p.g + p.b; }
};

TEST_F(RenderImageTest, ARedBoxCoversThePixelsItsProjectionPredictsAndNoOthers) {
    GW_REQUIRE_VIEW();
    camera({0, 0, -5});
    mesh("Box", PrimitiveMesh::Box, red, {0, 0, 0});
    Texture image = offscreenView().draw(run.ctx);
    // The front face, 4.5 ahead, is 1 high: half of it spans 0.5 / (4.5 tan 30 deg)
    // of the half-height; the view is square in pixels, so the same across.
    const float half = 0.5f / (4.5f * std::tan(glm::radians(30.f))) * (OffscreenView::kHeight / 2.f);
    const int cx = OffscreenView::kWidth / 2, cy = OffscreenView::kHeight / 2;
    // Here half is about 23.1 pixels, giving inner 21 and outer 26; the margin of two pixels keeps
    // the rounding of the edges out of the test.
    const int inner = int(half) - 2, outer = int(std::ceil(half)) + 2;
    // Walks the four sides of a square just inside the predicted outline; the next loop does the
    // same just outside it.
    for (int d = -inner; d <= inner; d += 3) {
        EXPECT_TRUE(reddish(pixelAt(image, cx + d, cy - inner))) << d;
        EXPECT_TRUE(reddish(pixelAt(image, cx + d, cy + inner))) << d;
        EXPECT_TRUE(reddish(pixelAt(image, cx - inner, cy + d))) << d;
        EXPECT_TRUE(reddish(pixelAt(image, cx + inner, cy + d))) << d;
    }
    for (int d = -outer; d <= outer; d += 3) {
        EXPECT_FALSE(reddish(pixelAt(image, cx + d, cy - outer))) << d;
        EXPECT_FALSE(reddish(pixelAt(image, cx + d, cy + outer))) << d;
        EXPECT_FALSE(reddish(pixelAt(image, cx - outer, cy + d))) << d;
        EXPECT_FALSE(reddish(pixelAt(image, cx + outer, cy + d))) << d;
    }
}

TEST_F(RenderImageTest, ABoxCastsItsShadowOnTheGroundAwayFromTheSun) {
    GW_REQUIRE_VIEW();
    camera({0, 6, -8}, 30);
    mesh("Ground", PrimitiveMesh::Plane, grey, {0, 0, 0});
    GameObject& box = mesh("Box", PrimitiveMesh::Box, red, {0, 1.5f, 0}, {1, 3, 1});
    // Where the ray from the box's upper middle away from the sun meets the ground.
    glm::vec3 sun = glm::normalize(glm::vec3(Sunlight::direction[0], Sunlight::direction[1], Sunlight::direction[2]));
    // Going 2.5 / sun.y along the ray takes exactly 2.5 off the height, so the point lands at y =
    // 0. This needs a direction that points towards the sun, with sun.y above zero.
    glm::vec3 shadow = glm::vec3(0, 2.5f, 0) - sun * (2.5f / sun.y);
    // Where that ground point shows: project it as the camera does (left-handed, +z ahead).
    glm::vec3 eye(0, 6, -8), forward(0, -std::sin(glm::radians(30.f)), std::cos(glm::radians(30.f)));
    // With the camera pitched 30 degrees down, forward is (0, -0.5, 0.87) and up is (0, 0.87,
    // 0.5), at right angles to each other.
    glm::vec3 up(0, std::cos(glm::radians(30.f)), std::sin(glm::radians(30.f))), right(1, 0, 0);
    glm::vec3 rel = shadow - eye;
    float t = std::tan(glm::radians(30.f)), depth = glm::dot(rel, forward);
    float aspect = float(OffscreenView::kWidth) / OffscreenView::kHeight;
    // The division gives -1 at the left edge and 1 at the right, which the scaling turns into
    // columns 0 to 320.
    int x = int((glm::dot(rel, right) / (depth * t * aspect) * 0.5f + 0.5f) * OffscreenView::kWidth);
    // Subtracted from 0.5 because rows count downwards: a point at the top edge gives row 0, one
    // at the bottom edge row 240.
    int y = int((0.5f - glm::dot(rel, up) / (depth * t) * 0.5f) * OffscreenView::kHeight);
    // pixelAt() does not check its coordinates, so a point outside the picture has to stop the
    // test here.
    ASSERT_TRUE(x > 0 && x < OffscreenView::kWidth && y > 0 && y < OffscreenView::kHeight) << x << "," << y;

    Texture shadowed = offscreenView().draw(run.ctx);
    box.transform().localPosition = {-40, 1.5f, 0}; // out of the way, and out of view
    Texture open = offscreenView().draw(run.ctx);
    EXPECT_LT(brightness(pixelAt(shadowed, x, y)), brightness(pixelAt(open, x, y)) * 0.8)
        << "ground at " << x << "," << y;
    // Ground on the sun's side of the box stays lit.
    glm::vec3 lit = glm::vec3(0, 0, 0) + glm::vec3(sun.x, 0, sun.z) * 3.f;
    // Projects the second ground point with the same t and aspect; depth must be worked out again,
    // since this point lies at another distance.
    rel = lit - eye;
    depth = glm::dot(rel, forward);
    int lx = int((glm::dot(rel, right) / (depth * t * aspect) * 0.5f + 0.5f) * OffscreenView::kWidth);
    int ly = int((0.5f - glm::dot(rel, up) / (depth * t) * 0.5f) * OffscreenView::kHeight);
    // The box goes back for a new shadowed picture, while the open one serves as the reference for
    // both ground points.
    box.transform().localPosition = {0, 1.5f, 0};
    shadowed = offscreenView().draw(run.ctx);
    // Brightness is the sum of three channels, at most 765, so 12 allows only a slight difference.
    EXPECT_NEAR(brightness(pixelAt(shadowed, lx, ly)), brightness(pixelAt(open, lx, ly)), 12);
}

// Where a world point shows for camera(eye, pitch): x from the left, y from the top.
glm::ivec2 project(glm::vec3 eye, float pitchDegrees, glm::vec3 point) {
    float a = glm::radians(pitchDegrees);
    glm::vec3 forward(0, -std::sin(a), std::cos(a)), up(0, std::cos(a), std::sin(a)), right(1, 0, 0);
    glm::vec3 rel = point - eye;
    float t = std::tan(glm::radians(30.f)), depth = glm::dot(rel, forward);
    float aspect = float(OffscreenView::kWidth) / OffscreenView::kHeight;
    return {int((glm::dot(rel, right) / (depth * t * aspect) * 0.5f + 0.5f) * OffscreenView::kWidth),
            int((0.5f - glm::dot(rel, up) / (depth * t) * 0.5f) * OffscreenView::kHeight)};
}

// Thin things cast clean shadows: the ground pixels a pole or a rope darkens
// by a fifth or more (compared with the picture without it, its own pixels
// left out) form one
// connected run that reaches from one end of its shadow to the other, with no
// gaps where the shadow map's texels step.
TEST_F(RenderImageTest, AThinPoleOrRopeCastsOneConnectedRunOfShadowPixels) {
    GW_REQUIRE_VIEW();
    const glm::vec3 eye(0, 4, -4);
    camera({eye.x, eye.y, eye.z}, 45);
    mesh("Ground", PrimitiveMesh::Plane, grey, {0, 0, 0}, {4, 1, 4});
    glm::vec3 sun = glm::normalize(glm::vec3(Sunlight::direction[0], Sunlight::direction[1], Sunlight::direction[2]));
    auto onGround = [&](glm::vec3 p) { return p - sun * (p.y / sun.y); };
    struct Caster {
        const char* name;
        Vec3 at, size;
        glm::vec3 end0, end1; // the ends of its shadow's spine on the ground
    };
    const Caster casters[] = {
        {"Pole", {0, 1, 0.5f}, {0.05f, 2, 0.05f}, onGround({0, 0, 0.5f}), onGround({0, 2, 0.5f})},
        {"Rope", {0, 0.8f, 1}, {3, 0.03f, 0.03f}, onGround({-1.5f, 0.8f, 1}), onGround({1.5f, 0.8f, 1})},
        {"Rail", {-0.5f, 0.5f, 1}, {0.04f, 0.04f, 3}, onGround({-0.5f, 0.5f, -0.5f}), onGround({-0.5f, 0.5f, 2.5f})},
    };
    Texture open = offscreenView().draw(run.ctx);
    for (const Caster& c : casters) {
        GameObject& o = mesh(c.name, PrimitiveMesh::Box, red, c.at, c.size);
        Texture image = offscreenView().draw(run.ctx);
        o.SetActive(false);
        const int w = image.width, h = image.height;
        std::vector<int> mark(std::size_t(w) * h, 0); // 1: shadow, then the run's number
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Pixel p = pixelAt(image, x, y), q = pixelAt(open, x, y);
                // Darker ground of the same hue; the caster's own pixels, and
                // those its edges blend into, carry its red.
                bool redder = p.r - p.g > q.r - q.g + 6;
                if (!redder && brightness(p) < brightness(q) * 0.8) mark[std::size_t(y) * w + x] = 1;
            }
        // Connected runs (8-neighbourhood) of shadow pixels, the specks of a
        // pixel or two left aside.
        std::vector<std::vector<glm::ivec2>> runs;
        for (int start = 0; start < w * h; ++start) {
            if (mark[start] != 1) continue;
            std::vector<glm::ivec2> run{{start % w, start / w}};
            mark[start] = 2 + int(runs.size());
            for (std::size_t i = 0; i < run.size(); ++i)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int x = run[i].x + dx, y = run[i].y + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h || mark[std::size_t(y) * w + x] != 1) continue;
                        mark[std::size_t(y) * w + x] = mark[start];
                        run.push_back({x, y});
                    }
            if (run.size() > 2) runs.push_back(std::move(run));
        }
        ASSERT_EQ(runs.size(), 1u) << c.name << ": the shadow falls apart into " << runs.size() << " runs";
        // It spans its shadow's length on the screen, from where the caster
        // stands (a pole's shadow starts at its foot).
        glm::vec2 a(project(eye, 45, c.end0)), b(project(eye, 45, c.end1));
        glm::vec2 along = glm::normalize(b - a);
        float lo = 1e9f, hi = -1e9f;
        for (const glm::ivec2& p : runs[0]) {
            float d = glm::dot(glm::vec2(p) - a, along);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        EXPECT_LT(lo, 0.1f * glm::distance(a, b)) << c.name;
        EXPECT_GT(hi, 0.9f * glm::distance(a, b)) << c.name;
    }
}

// The shadow map is drawn again only when something it shows changed: the
// same picture from the kept map, and a moved caster's shadow moves with it.
TEST_F(RenderImageTest, TheShadowMapIsKeptWhileNothingChangesAndRedrawnWhenACasterMoves) {
    GW_REQUIRE_VIEW();
    camera({0, 6, -8}, 30);
    mesh("Ground", PrimitiveMesh::Plane, grey, {0, 0, 0});
    GameObject& box = mesh("Box", PrimitiveMesh::Box, red, {0, 1.5f, 0}, {1, 3, 1});
    Renderer& r = *offscreenView().renderer;
    Texture first = offscreenView().draw(run.ctx);
    EXPECT_FALSE(r.stats().shadowReused);
    Texture again = offscreenView().draw(run.ctx);
    EXPECT_TRUE(r.stats().shadowReused);
    EXPECT_EQ(again.rgba, first.rgba);
    box.transform().localPosition = {2, 1.5f, 0};
    Texture moved = offscreenView().draw(run.ctx);
    EXPECT_FALSE(r.stats().shadowReused);
    box.transform().localPosition = {0, 1.5f, 0};
    Texture back = offscreenView().draw(run.ctx);
    EXPECT_FALSE(r.stats().shadowReused);
    EXPECT_EQ(back.rgba, first.rgba) << "the map follows the caster back";
    EXPECT_NE(moved.rgba, first.rgba);
}

// Mean difference of two pictures of one size, per channel (0 to 255).
double meanDifference(const Texture& a, const Texture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / double(a.rgba.size());
}

// Lower qualities draw the same picture more coarsely, at the frame's size;
// the automatic quality steps down while frames run over the display's
// interval and back up once they are well within it.
TEST_F(RenderImageTest, LowerQualitiesDrawTheSamePictureAndTheAutomaticOneFollowsTheFrameTimes) {
    GW_REQUIRE_VIEW();
    camera({0, 6, -8}, 30);
    mesh("Ground", PrimitiveMesh::Plane, grey, {0, 0, 0});
    mesh("Box", PrimitiveMesh::Box, red, {0, 1.5f, 0}, {1, 3, 1});
    mesh("Ball", PrimitiveMesh::Sphere, red, {-2, 0.5f, 2});
    Renderer& r = *offscreenView().renderer;
    const RenderQuality asked = r.quality();
    Texture full = offscreenView().draw(run.ctx);
    struct Case {
        RenderQuality quality;
        int samples;
        float scale;
    } cases[] = {{{0, 1, false}, 0, 1}, {{4, 0.5f, false}, 4, 0.5f}, {{0, 0.25f, false}, 0, 0.25f}};
    for (const Case& c : cases) {
        r.setQuality(c.quality);
        Texture image = offscreenView().draw(run.ctx);
        EXPECT_EQ(image.width, full.width);
        EXPECT_EQ(image.height, full.height);
        EXPECT_EQ(r.stats().samples, c.samples);
        EXPECT_FLOAT_EQ(r.stats().scale, c.scale);
        EXPECT_LT(meanDifference(image, full), 4 / c.scale) << c.quality.samples << " " << c.quality.scale;
    }
    r.setQuality({4, 1, true});
    offscreenView().draw(run.ctx);
    EXPECT_EQ(r.stats().samples, 4);
    for (int i = 0; i < 3; ++i) r.adapt(0.004, 1.0 / 60);
    r.adapt(0.5, 1.0 / 60); // a stall alone changes nothing
    for (int i = 0; i < 3; ++i) r.adapt(0.004, 1.0 / 60);
    offscreenView().draw(run.ctx);
    EXPECT_EQ(r.stats().samples, 4);
    for (int i = 0; i < 4; ++i) r.adapt(0.03, 1.0 / 60); // slow frames: multisampling goes first
    offscreenView().draw(run.ctx);
    EXPECT_EQ(r.stats().samples, 0);
    EXPECT_FLOAT_EQ(r.stats().scale, 1);
    for (int i = 0; i < 30; ++i) r.adapt(0.03, 1.0 / 60); // then resolution
    offscreenView().draw(run.ctx);
    EXPECT_LT(r.stats().scale, 1);
    for (int i = 0; i < 1000; ++i) r.adapt(0.004, 1.0 / 60); // fast frames: all of it comes back
    offscreenView().draw(run.ctx);
    EXPECT_EQ(r.stats().samples, 4);
    EXPECT_FLOAT_EQ(r.stats().scale, 1);
    r.setQuality(asked);
}

TEST_F(RenderImageTest, ATranslucentPaneLetsTheColourBehindItThrough) {
    GW_REQUIRE_VIEW();
    camera({0, 0, -5});
    mesh("Box", PrimitiveMesh::Box, red, {0, 0, 0});
    Texture bare = offscreenView().draw(run.ctx);
    // The pane stands between the camera and the box, and at 3 by 3 it covers the centre pixel.
    mesh("Pane", PrimitiveMesh::Box, material("Glass", {0.1f, 0.3f, 1, 0.4f}), {0, 0, -2}, {3, 3, 0.05f});
    Texture through = offscreenView().draw(run.ctx);
    const int cx = OffscreenView::kWidth / 2, cy = OffscreenView::kHeight / 2;
    Pixel before = pixelAt(bare, cx, cy), after = pixelAt(through, cx, cy);
    // Plain blending at alpha 0.4 keeps 0.6 of the red behind and adds a little of the pane's own;
    // the bounds 0.45 and 0.85 leave room around that.
    EXPECT_GT(after.r, before.r * 0.45) << "the red behind shows through";
    EXPECT_LT(after.r, before.r * 0.85) << "and is tinted by the pane";
    EXPECT_GT(after.b, before.b + 30) << "the pane's blue is added";
}

TEST_F(RenderImageTest, ThousandsOfObjectsCostAFewInstancedDrawsAndWhatIsBehindIsCulled) {
    GW_REQUIRE_VIEW();
    camera({0, 5, -20}, 10);
    // The two remainders mix two meshes with two materials into four groups. The grid runs from
    // -20 to 19 in x and, by whole-number division, from -10 to 39 in z.
    for (int i = 0; i < 2000; ++i)
        mesh("B" + std::to_string(i), i % 2 ? PrimitiveMesh::Box : PrimitiveMesh::Sphere, i % 3 ? red : grey,
             {float(i % 40) - 20, 0.5f, float(i / 40) - 10});
    // These stand at z -60 to -159, behind a camera at z -20 that looks along +z.
    for (int i = 0; i < 100; ++i) mesh("Behind" + std::to_string(i), PrimitiveMesh::Box, grey, {0, 0, -60 - float(i)});
    offscreenView().draw(run.ctx);
    const RenderStats& s = offscreenView().renderer->stats();
    // The objects count includes the culled ones: 2000 in the grid and 100 behind.
    EXPECT_EQ(s.objects, 2100u);
    EXPECT_LE(s.visible, 2000u);
    // Four draws for the shadow pass, four for the lit pass and two for far spheres, one per
    // material, make ten.
    EXPECT_LE(s.drawCalls, 10u) << "4 mesh and material groups in the shadow pass, and in the lit pass the same "
                                   "with far spheres apart (drawn with fewer vertices)";
}

TEST_F(RenderImageTest, ZeroSizeMirroredAndMaterialLessObjectsDrawWithoutHarm) {
    GW_REQUIRE_VIEW();
    camera({0, 0, -5});
    mesh("Flat", PrimitiveMesh::Box, red, {0, 0, 0}, {0, 0, 0});
    // A negative scale on one axis reverses the winding of the triangles, which back-face culling
    // would otherwise take for inner sides.
    mesh("Mirrored", PrimitiveMesh::Box, red, {-1.2f, 0, 0}, {-1, 1, 1});
    mesh("NoMaterial", PrimitiveMesh::Box, nullptr, {1.2f, 0, 0});
    Texture image = offscreenView().draw(run.ctx);
    const int cy = OffscreenView::kHeight / 2;
    EXPECT_EQ(offscreenView().renderer->stats().objects, 2u) << "the zero-size box is left out";
    // The mirrored box still shows its outside (its faces are not culled away).
    int mirroredX = OffscreenView::kWidth / 2 - int(1.2f / (4.5f * std::tan(glm::radians(30.f))) * 120);
    // The centre lies 55 pixels left of the middle, at column 105, clear of the box without a
    // material at column 215.
    EXPECT_TRUE(reddish(pixelAt(image, mirroredX, cy)));
    // A renderer without a material stands out in magenta.
    int plainX = OffscreenView::kWidth / 2 + int(1.2f / (4.5f * std::tan(glm::radians(30.f))) * 120);
    Pixel m = pixelAt(image, plainX, cy);
    EXPECT_TRUE(m.r > 120 && m.b > 120 && m.g < 60) << m.r << " " << m.g << " " << m.b;
}

} // namespace
} // namespace gw::test
