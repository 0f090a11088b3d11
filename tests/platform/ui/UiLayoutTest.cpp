// Where widgets land: anchors, pivots, anchored positions and sizes inside the
// parent, and a canvas scaled from its reference resolution to the screen.
#include "platform/ui/UiLayout.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

// The y axis grows upward: anchor {1, 1} is the top right corner of the parent, here (500, 350).
// The anchored position moves the pivot point away from the anchor, and the pivot then decides
// which part of the widget sits on that point.
TEST(UiLayoutTest, RectanglesFollowAnchorsPivotsAndSizes) {
    const UiRect parent{100, 50, 500, 350}; // 400 x 300
    struct Case {
        const char* what;
        Vec2 aMin, aMax, pos, size, pivot;
        UiRect expected;
    };
    // For the corner case the anchor (500, 350) plus (-10, -10) gives (490, 340). Pivot {1, 1}
    // makes that the upper right corner, so a size of 80 x 80 reaches back to (410, 260). A
    // negative width counts as zero, leaving both x edges on the pivot at 300.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {0.5f, 0.5f}, {250, 180, 350, 220}},
        {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 40}, {0.5f, 0.5f}, {260, 200, 360, 240}},
        {"top right corner, pivot there", {1, 1}, {1, 1}, {-10, -10}, {80, 80}, {1, 1}, {410, 260, 490, 340}},
        {"bottom left, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {50, 20}, {0, 0}, {100, 50, 150, 70}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {100, 50, 500, 350}},
        {"a bar stretched across, fixed height", {0, 1}, {1, 1}, {0, -30}, {0, 60}, {0.5f, 0.5f}, {100, 290, 500, 350}},
        {"a negative size is empty", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 10}, {0.5f, 0.5f}, {300, 195, 300, 205}},
    };
    for (const Case& c : cases) {
        UiRect r = placeRect(parent, c.aMin, c.aMax, c.pos, c.size, c.pivot);
        EXPECT_FLOAT_EQ(r.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(r.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(r.x1, c.expected.x1) << c.what;
        EXPECT_FLOAT_EQ(r.y1, c.expected.y1) << c.what;
    }
}

// The smaller of the two size ratios scales the content. For 400 x 100 inside 200 x 100 these are
// 0.5 and 1, so it becomes 200 x 50, centred between y 75 and 125. A zero in the content size
// gives no usable ratio, and the whole rectangle comes back.
TEST(UiLayoutTest, FittingInsideKeepsTheContentsProportionsCentred) {
    const UiRect r{100, 50, 300, 150}; // 200 x 100
    struct Case {
        const char* what;
        Vec2 content;
        UiRect expected;
    };
    const Case cases[] = {
        {"wider: full width, bands above and below", {400, 100}, {100, 75, 300, 125}},
        {"taller: full height, bands left and right", {50, 100}, {175, 50, 225, 150}},
        {"the same proportions fill it", {20, 10}, {100, 50, 300, 150}},
        {"no content size: the rectangle", {0, 10}, {100, 50, 300, 150}},
    };
    for (const Case& c : cases) {
        UiRect f = fitInside(r, c.content);
        EXPECT_FLOAT_EQ(f.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(f.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(f.x1, c.expected.x1) << c.what;
        EXPECT_FLOAT_EQ(f.y1, c.expected.y1) << c.what;
    }
}

TEST(UiLayoutTest, ACanvasIsScaledToTheScreenAndItsHiddenWidgetsAreLeftOut) {
    EXPECT_FLOAT_EQ(canvasScale({2560, 1440}, {1280, 720}, 0.5f), 2);
    // With 1280 / 1280 = 1 and 1440 / 720 = 2 the two axes disagree, so the last argument shows
    // its effect: 0 follows the width, 1 the height.
    EXPECT_FLOAT_EQ(canvasScale({1280, 1440}, {1280, 720}, 0), 1) << "matching the width";
    EXPECT_FLOAT_EQ(canvasScale({1280, 1440}, {1280, 720}, 1), 2) << "matching the height";
    EXPECT_FLOAT_EQ(canvasScale({0, 0}, {1280, 720}, 0.5f), 1) << "no screen: no scaling";

    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    GameObject* canvas = ctx.attach(ctx.newObject("Canvas"), nullptr, &scene);
    canvas->addComponent<Canvas>();
    GameObject* shown = ctx.attach(ctx.newObject("Shown"), canvas, nullptr);
    auto* rt = shown->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->size = {100, 50};
    GameObject* hidden = ctx.attach(ctx.newObject("Hidden"), canvas, nullptr);
    hidden->addComponent<RectTransform>();
    hidden->SetActive(false);
    // The canvas keeps its default settings, so the factor of two expected below depends on those
    // defaults.
    auto nodes = layoutWidgets(ctx, {2560, 1440});
    // This has to stop the test on failure, because nodes[1] is read next. The canvas comes before
    // its child.
    ASSERT_EQ(nodes.size(), 2u) << "the canvas and the shown widget";
    EXPECT_EQ(nodes[1].object, shown);
    // 100 x 50 at the top right corner, scaled by two.
    EXPECT_FLOAT_EQ(nodes[1].rect.x0, 2560 - 200);
    EXPECT_FLOAT_EQ(nodes[1].rect.y0, 1440 - 100);
    EXPECT_FLOAT_EQ(nodes[1].rect.x1, 2560);
    EXPECT_FLOAT_EQ(nodes[1].rect.y1, 1440);
}

} // namespace
} // namespace gw
