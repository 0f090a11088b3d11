// The worker's walk cycle (phase from the distance walked, standing still,
// the fall pose) and staged moves (work that wears down or settles in place).
#include "platform/anim/StagedMove.h"
#include "platform/anim/WalkCycle.h"
#include "platform/core/Context.h"
#include "platform/scene/SceneReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gw {
namespace {

// The member order matters: `ctx` is built on `log`, and `scene` comes from `ctx`. `at()` and
// `walker()` dereference what they find unchecked, so a test must load a scene with those objects
// first.
struct FeedbackMotionTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    void load(const std::string& text) { SceneReader(ctx).loadSceneText(scene, text, "test.json"); }
    GameObject& at(const std::string& path) { return *scene.find(path); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ctx.frame(1.0 / 60);
    }
    WalkCycle& walker() { return *at("Walker").getComponent<WalkCycle>(); }
    // Moves the walker `step` metres along x every frame, for `n` frames.
    void walk(float step, int n) {
        // One step before each frame, so the speed is `step` times 60: 0.05 m a frame is 3 m/s.
        for (int i = 0; i < n; ++i) {
            at("Walker").transform().localPosition.x += step;
            frames(1);
        }
    }
};

// The left arm is placed at -8 degrees, not 0, so a test can tell a return to the scene's own pose
// from a reset to zero.
const char* const walkerScene = R"({ "objects": [ { "name": "Walker",
    "components": [ { "type": "WalkCycle", "stride": 1.2, "legL": "@./LegL", "legR": "@./LegR",
                      "armL": "@./ArmL", "armR": "@./ArmR" } ],
    "children": [ { "name": "LegL" }, { "name": "LegR" }, { "name": "ArmL", "rotation": [0, 0, -8] },
                  { "name": "ArmR" } ] } ] })";

TEST_F(FeedbackMotionTest, WalkPhaseFollowsTheDistanceWalkedAtAnySpeed) {
    load(walkerScene);
    frames(1);
    struct Case {
        float step; // metres a frame
        int frames;
    };
    float walked = 0;
    // The distance adds up over the cases: 0.3, 0.6, 1.5 and still 1.5 m. With a stride of 1.2 m
    // the phases are 0.25, 0.5, 0.25 (1.25 wrapped) and 0.25, the last one held while standing.
    for (Case c : {Case{0.05f, 6}, Case{0.02f, 15}, Case{0.1f, 9}, Case{0.0f, 30}}) {
        walk(c.step, c.frames);
        walked += c.step * c.frames;
        EXPECT_NEAR(walker().phase, std::fmod(walked / 1.2f, 1.f), 1e-3) << "after " << walked << " m";
    }
    EXPECT_NEAR(walker().speed, 0, 1e-4);
    // Standing still for half a second: the limbs are back where they stand.
    EXPECT_NEAR(at("Walker/LegL").transform().localEulerAngles.x, 0, 0.5);
    EXPECT_NEAR(at("Walker/ArmL").transform().localEulerAngles.z, -8, 0.5);
}

TEST_F(FeedbackMotionTest, LegsSwingOppositeWaysWhileWalkingAndSpreadInAFall) {
    load(walkerScene);
    frames(1);
    // 40 steps make 2 m, or 1.67 strides, so the phase is about 0.67 when the fall begins.
    walk(0.05f, 40); // 3 m/s
    float left = at("Walker/LegL").transform().localEulerAngles.x;
    float right = at("Walker/LegR").transform().localEulerAngles.x;
    EXPECT_NEAR(left, -right, 1e-3);
    // Needed beside the check above, which two legs hanging at 0 would pass as well.
    EXPECT_GT(std::abs(left), 1.f) << "mid-stride, not standing";
    EXPECT_FALSE(walker().falling);
    for (int i = 0; i < 30; ++i) {
        at("Walker").transform().localPosition.y -= 0.1f; // 6 m/s down
        frames(1);
    }
    EXPECT_TRUE(walker().falling);
    EXPECT_GT(at("Walker/ArmR").transform().localEulerAngles.z, 50) << "arms up and out";
    // The 3 m dropped must not count: the phase is still that of the 2 m walked.
    EXPECT_NEAR(walker().phase, std::fmod(2.f / 1.2f, 1.f), 1e-3) << "a fall is no walking";
}

TEST_F(FeedbackMotionTest, TheRightArmReachesForTheToolWhileItIsAwayFromItsRest) {
    // The shoulder is at height 1.4 with the hand 0.6 below it. The shovel rests 0.1 ahead of the
    // hand, so an arm aimed at it would tilt by about 9 degrees; the 0 expected at first shows
    // that a resting tool is ignored.
    load(R"({ "objects": [ { "name": "Walker",
        "components": [ { "type": "WalkCycle", "armR": "@./ArmR", "tools": "@./Tools" } ],
        "children": [ { "name": "ArmR", "position": [0.3, 1.4, 0], "children": [ { "name": "Hand", "position": [0, -0.6, 0] } ] },
                      { "name": "Tools", "children": [ { "name": "Shovel", "position": [0.3, 0.8, 0.1] } ] } ] } ] })");
    frames(10);
    EXPECT_NEAR(at("Walker/ArmR").transform().localEulerAngles.x, 0, 1e-3) << "the tool at rest: the arm hangs";
    // 0.6 m from the shoulder, exactly the arm's length, so the hand can land on the tool.
    at("Walker/Tools/Shovel").transform().localPosition = {0.3, 1.4, 0.6}; // straight ahead of the shoulder
    frames(30);
    float reached = at("Walker/ArmR").transform().localEulerAngles.x;
    // The absolute value leaves the sign of the turn open; the hand's z below settles it, as an
    // arm swung backwards would give -0.6.
    EXPECT_NEAR(std::abs(reached), 90, 2) << "pointing at the tool";
    EXPECT_NEAR(at("Walker/ArmR/Hand").transform().position().z, 0.6f, 0.03f) << "the hand ahead, at the tool";
    at("Walker/Tools/Shovel").transform().localPosition = {0.3, 0.8, 0.1};
    frames(30);
    EXPECT_NEAR(at("Walker/ArmR").transform().localEulerAngles.x, 0, 0.5) << "back to hanging";
}

TEST_F(FeedbackMotionTest, StagedMovesWearDownStageByStageOrSettleFromTheFarPose) {
    // The heap splits its whole change over two stages: the height goes 0.2, 0, -0.2 and the scale
    // 1, 0.75, 0.5. The board has one move, which ends at its own place instead of leaving it.
    load(R"({ "objects": [
        { "name": "Heap", "position": [1, 0.2, 0], "components": [
          { "type": "StagedMove", "stages": 2, "settle": false, "offset": [0, -0.4, 0], "scale": [0.5, 0.5, 0.5],
            "duration": 0.25 } ] },
        { "name": "Board", "position": [0, 1, 0], "components": [
          { "type": "StagedMove", "offset": [0, 2, 0], "duration": 0.5 } ] } ] })");
    frames(1);
    Transform& heap = at("Heap").transform();
    Transform& board = at("Board").transform();
    EXPECT_EQ(board.localPosition, (Vec3{0, 1, 0})) << "a piece waits where the scene put it";
    auto* h = at("Heap").getComponent<StagedMove>();
    h->Advance();
    // Half a second, twice the heap's duration, so the stage is finished when it is measured.
    frames(30);
    EXPECT_NEAR(heap.localPosition.y, 0.0f, 1e-4);
    EXPECT_NEAR(heap.localScale.x, 0.75f, 1e-4);
    h->Advance();
    h->Advance(); // past the last stage: nothing more
    frames(30);
    EXPECT_NEAR(heap.localPosition.y, -0.2f, 1e-4);
    EXPECT_NEAR(heap.localScale.y, 0.5f, 1e-4);
    EXPECT_EQ(h->stage(), 2);

    at("Board").getComponent<StagedMove>()->Advance();
    frames(1);
    // The offset puts the start at 1 + 2 = 3. One frame is a thirtieth of the 0.5 s move, so the
    // board must still be near the top.
    EXPECT_GT(board.localPosition.y, 2.5f) << "it starts from above";
    // With the frame before, 41 frames or about 0.68 s, past the end of the move.
    frames(40);
    EXPECT_NEAR(board.localPosition.y, 1, 1e-4) << "and settles where it stands";
}

} // namespace
} // namespace gw
