// The lift platform's fixed and dynamic moves with the shared stop index, and
// the props that keep turning by themselves.
#include "TaskTest.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// height() reads the local y, the one coordinate a lift changes; heights in the expectations are
// therefore relative to the lift's parent.
struct LiftPropsTest : TaskTest {
    void SetUp() override { load("lift-props"); }
    float height(const std::string& lift) { return at(lift).transform().localPosition.y; }
    static void expectNear(Vec3 got, Vec3 want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3) << what;
    }
};

TEST_F(LiftPropsTest, DynamicModeStepsThroughThreeStopsAndStaysAtTheLimits) {
    struct Step {
        const char* op;
        float reaches;
    };
    // The stops are 0, 3 and 7. The third call in each direction finds the index at its limit: the
    // platform stays where it is, but the list still fires.
    const Step steps[] = {{"dynamicUp", 3},   {"dynamicUp", 7},   {"dynamicUp", 7},
                          {"dynamicdown", 3}, {"dynamicdown", 0}, {"dynamicdown", 0}};
    float from = 0;
    for (const Step& s : steps) {
        call("Hoist", std::string("LiftUpnDown.") + s.op);
        EXPECT_THAT(fired(), ElementsAre("down")) << s.op << ": CallDown fires at the start, whatever the direction";
        seconds(1);
        // A move takes two seconds, so after one the platform is at the mean of both ends: 5 on
        // the way from 3 to 7, and 7 when it stays at 7.
        EXPECT_NEAR(height("Platform"), (from + s.reaches) / 2, 1e-3) << s.op << " half way";
        seconds(1);
        EXPECT_FLOAT_EQ(height("Platform"), s.reaches) << s.op;
        from = s.reaches;
    }
    // x and z keep their values from the scene after all six moves.
    EXPECT_EQ(at("Platform").transform().localPosition.x, 3);
    EXPECT_EQ(at("Platform").transform().localPosition.z, 4);
}

TEST_F(LiftPropsTest, FixedMovesFireAtTheStartAndLeaveTheStopIndexAlone) {
    const std::pair<const char*, float> moves[] = {
        {"LiftUp", 8}, {"LiftDownmidlevel", 2}, {"LiftUpmidlevel", 6}, {"LiftDown", 0}};
    const char* lists[] = {"up", "down", "up", "down"};
    // This takes the stop index to 1, a value that the fixed moves below could visibly disturb.
    call("Hoist", "LiftUpnDown.dynamicUp");
    seconds(2);
    // Reading the fired names also clears them, which drops the "down" of the call above before
    // the loop compares.
    fired();
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        call("Hoist", std::string("LiftUpnDown.") + moves[i].first);
        EXPECT_THAT(fired(), ElementsAre(lists[i])) << moves[i].first;
        seconds(2);
        EXPECT_FLOAT_EQ(height("Platform"), moves[i].second) << moves[i].first;
    }
    // The platform stands at 0 after LiftDown, yet the index is still 1, so this call goes to stop
    // 2 at height 7 and not to stop 1 at height 3.
    call("Hoist", "LiftUpnDown.dynamicUp");
    seconds(2);
    EXPECT_FLOAT_EQ(height("Platform"), 7) << "on from the last dynamic stop, not from the lift's height";
}

TEST_F(LiftPropsTest, LiftsShareTheStopIndex) {
    call("Hoist", "LiftUpnDown.dynamicUp");
    // The first hoist has moved the shared index to 1, so this first call on the second hoist
    // moves it to 2 and the cage skips its own stop 1 at 20.
    call("Hoist2", "LiftUpnDown.dynamicUp");
    seconds(1);
    EXPECT_FLOAT_EQ(height("Cage"), 30) << "its own points[2]";
    EXPECT_THAT(fired(), ElementsAre("down", "down 2"));

    at("LateHoist").SetActive(true);
    frames(); // its first frame puts the shared index back to stop 0
    // From the reset index 0 the same call now leads to stop 1, height 20. Without the reset the
    // index would be at its limit and the cage would stay at 30.
    call("Hoist2", "LiftUpnDown.dynamicUp");
    seconds(1);
    EXPECT_FLOAT_EQ(height("Cage"), 20);
}

TEST_F(LiftPropsTest, ShortPointsAndAMissingLiftAreToldAndTheListsStillFire) {
    call("Short", "LiftUpnDown.dynamicUp");
    seconds(1);
    EXPECT_FLOAT_EQ(height("Cage"), 2);
    // Two heights cover stops 0 and 1. The first call reached stop 1 at height 2; this one asks
    // for stop 2, which has no height, and the cage keeps its place.
    call("Short", "LiftUpnDown.dynamicUp");
    call("Idle", "LiftUpnDown.LiftUp");
    seconds(1);
    EXPECT_FLOAT_EQ(height("Cage"), 2);
    EXPECT_THAT(errors(), ElementsAre("LiftUpnDown on Short: points holds 2 heights; the dynamic mode needs 3",
                                      "LiftUpnDown on Short: no height for stop 2 in points; the lift stays",
                                      "LiftUpnDown on Idle: Lift is not set; nothing moves"));
}

// ------------------------------------------------------------------ props

TEST_F(LiftPropsTest, WheelTurnsAboutItsOwnAxesByAFixedAngleEveryFrameEvenWhenPaused) {
    const float r = 10 * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
    // One frame has passed (the scene's first): first 10 degrees about x, then about the turned z.
    expectNear(at("Wheel/Front").transform().position(), {0, -s, c}, "the front after one frame");
    // The order of the turns shows here: a point one unit along x goes to (c, s, 0) by the turn
    // about z, then to (c, s * c, s * s) by the one about x, about (0.985, 0.171, 0.030). In the
    // other order it would end at (c, s, 0).
    expectNear(at("Wheel/Side").transform().position(), {c, s * c, s * s}, "the side after one frame");
    expectNear(at("BackWheel/Front").transform().position(), {0, s, c}, "direction -1 turns backwards");
    expectNear(at("Spinner/Front").transform().position(), {s, 0, c}, "about the own y axis");
    EXPECT_EQ(at("StillWheel").transform().localEulerAngles, (Vec3{0, 20, 0})) << "no axis: no turn";

    ctx->time().timeScale = 0;
    frames(2);
    // The scene's first frame and the two paused ones make three steps of 10 degrees, 30 in all.
    const float r3 = 3 * r;
    expectNear(at("BackWheel/Front").transform().position(), {0, std::sin(r3), std::cos(r3)},
               "per rendered frame, also at time scale 0");
}

TEST_F(LiftPropsTest, RotateTurnsAboutTheWorldVerticalAt100DegreesPerSecondOfGameTime) {
    // A root prop, and one under a turned parent: the angles kept are world angles.
    EXPECT_NEAR(at("Post/Flag").transform().eulerAngles().y, 40 + 100.0 / 60, 1e-3) << "on from its world y";
    for (const char* prop : {"Sign", "Post/Flag"}) {
        Transform& sign = at(prop).transform();
        // The previous pass leaves the time scale at 0, so the second prop needs it set back.
        ctx->time().timeScale = 1;
        const Vec3 first = sign.eulerAngles();
        seconds(1);
        expectNear(sign.eulerAngles(), {first.x, first.y + 100, first.z}, std::string(prop) + " after a second");
        // The angle is disturbed from outside just before the pause. The prop keeps writing its
        // held angles while paused, so x returns although y does not advance.
        sign.localEulerAngles.x = 50;
        ctx->time().timeScale = 0;
        seconds(1);
        expectNear(sign.eulerAngles(), {first.x, first.y + 100, first.z},
                   std::string(prop) + ": x is held and a pause holds the turn");
    }
    // Only x and z are compared at the end, because the sign went on turning about y during the
    // flag's pass.
    const Vec3 sign = at("Sign").transform().eulerAngles(), flag = at("Post/Flag").transform().eulerAngles();
    EXPECT_NEAR(sign.x, 10, 1e-3);
    EXPECT_NEAR(sign.z, 5, 1e-3);
    EXPECT_NEAR(flag.x, 10, 1e-3);
    EXPECT_NEAR(flag.z, 0, 1e-3);
}

} // namespace
} // namespace gw::test
