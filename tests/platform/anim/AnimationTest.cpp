// Keyframe clips (interpolation, flag keys, loops, bad names) and paths of
// waypoints (even speed along the path, easing, completion, replay).
#include "platform/anim/Animation.h"
#include "platform/anim/PathAnimation.h"
#include "platform/core/Context.h"
#include "platform/scene/SceneReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw {
namespace {

using ::testing::ElementsAre;

// Steps clips and waypoint paths through real frames: a scene is loaded from JSON text, run in
// steps of a sixtieth of a second, and its transforms, active flags and error lines are read back.
// Loading already enables the components, so what a clip does at time 0 shows before a frame has
// run. The fixture's members are declared in the order they depend on one another: the context
// takes the log, and the scene comes from the context.
struct AnimationTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    void load(const std::string& text) { SceneReader(ctx).loadSceneText(scene, text, "test.json"); }
    GameObject& at(const std::string& path) { return *scene.find(path); }
    // Rounds to whole frames, so 0.25 s is 15 of them and a floating-point error in the product
    // cannot drop one.
    void seconds(double s) {
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) ctx.frame(1.0 / 60);
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.error) out.push_back(l.text);
        return out;
    }
};

TEST_F(AnimationTest, ClipInterpolatesPosesAndSwitchesFlagsAsItPassesTheirKeys) {
    load(R"({ "objects": [ { "name": "Door", "components": [ { "type": "Animation", "clip": "Open", "clips": [
        { "name": "Open", "tracks": [
          { "rotation": [ { "time": 1, "value": [0, 90, 0] }, { "time": 0, "value": [0, 0, 0] } ] },
          { "path": "Light", "active": [ { "time": 0, "value": false }, { "time": 0.5, "value": true } ] } ] } ] } ],
        "children": [ { "name": "Light" } ] } ] })");
    EXPECT_FALSE(at("Door/Light").activeSelf()) << "keys at 0 apply when the clip starts (on enabling)";
    seconds(0.25);
    // A quarter of the one second between the keys gives 90 * 0.25 = 22.5 degrees.
    EXPECT_NEAR(at("Door").transform().localEulerAngles.y, 22.5, 1e-3) << "keys given out of order";
    EXPECT_FALSE(at("Door/Light").activeSelf());
    seconds(0.25);
    EXPECT_TRUE(at("Door/Light").activeSelf());
    at("Door/Light").SetActive(false);
    // Takes the clip to 1.5 s, past its last key at 1 s. It does not loop, so it stops on the
    // exact end pose.
    seconds(1);
    EXPECT_FALSE(at("Door/Light").activeSelf()) << "a passed key is not applied again";
    EXPECT_EQ(at("Door").transform().localEulerAngles, (Vec3{0, 90, 0}));
    EXPECT_FALSE(at("Door").getComponent<Animation>()->isPlaying());
}

TEST_F(AnimationTest, LoopingClipWrapsAndTimeScaleZeroHoldsIt) {
    load(R"({ "objects": [ { "name": "Arm", "components": [ { "type": "Animation", "clip": "Sway", "clips": [
        { "name": "Sway", "loop": true, "length": 2, "tracks": [ { "position": [
          { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [4, 0, 0] } ] } ] } ] } ] } ] })");
    seconds(2.5);
    // 2.5 s in a loop of 2 s is 0.5 s into the second round: 4 * 0.5 / 2 = 1.
    EXPECT_NEAR(at("Arm").transform().localPosition.x, 1, 1e-3);
    ctx.time().timeScale = 0;
    seconds(1);
    EXPECT_NEAR(at("Arm").transform().localPosition.x, 1, 1e-3);
}

TEST_F(AnimationTest, UnknownClipOrTrackIsToldAndWhatPlaysGoesOn) {
    load(R"({ "objects": [ { "name": "Arm", "components": [ { "type": "Animation", "clip": "Sway", "clips": [
        { "name": "Sway", "tracks": [ { "path": "Nope" }, { "position": [
          { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [1, 0, 0] } ] } ] } ] } ] } ] })");
    auto* a = at("Arm").getComponent<Animation>();
    a->Play("Swing");
    EXPECT_EQ(a->playingClip(), "Sway");
    seconds(0.5);
    EXPECT_NEAR(at("Arm").transform().localPosition.x, 0.5, 1e-3);
    // The track line comes first because Sway started on loading, before the call to Play. Each
    // fault is told once, though 30 frames ran with the track skipped.
    EXPECT_THAT(errors(), ElementsAre("Animation on Arm: clip \"Sway\" track \"Nope\" names no object; the track is "
                                      "skipped",
                                      "Animation on Arm: no clip \"Swing\""));
}

TEST_F(AnimationTest, PathRunsAtEvenSpeedFromWhereTheObjectIsAndEndsOnTheLastWaypoint) {
    // The path starts at the object's own position: 3 units along x, then 1 along z, so 4 units in
    // 2 s. Sharing the time equally between the two legs would already put it at the first
    // waypoint after 1 s.
    load(R"({ "objects": [ { "name": "Cart", "position": [1, 0, 0], "components": [
        { "type": "PathAnimation", "waypoints": [[4, 0, 0], [4, 0, 1]], "duration": 2,
          "onComplete": [ { "target": "@Flag", "call": "GameObject.SetActive", "arg": false } ] } ] },
        { "name": "Flag" } ] })");
    auto* path = at("Cart").getComponent<PathAnimation>();
    path->play();
    seconds(1);
    path->play(); // already playing: no restart
    EXPECT_EQ(at("Cart").transform().localPosition, (Vec3{3, 0, 0})) << "2 of the 4 units";
    seconds(0.75);
    // 1.75 s at 2 units a second is 3.5 units, half a unit into the second leg.
    EXPECT_NEAR(at("Cart").transform().localPosition.z, 0.5, 1e-3);
    EXPECT_TRUE(at("Flag").activeSelf());
    seconds(0.25);
    EXPECT_EQ(at("Cart").transform().localPosition, (Vec3{4, 0, 1}));
    EXPECT_FALSE(at("Flag").activeSelf());
    EXPECT_FALSE(path->isPlaying());
}

TEST_F(AnimationTest, PathEasesItsProgressAndAnEmptyPathIsTold) {
    load(R"({ "objects": [ { "name": "Cart", "components": [
        { "type": "PathAnimation", "waypoints": [[0, 0, 10]], "ease": "InQuad", "autoPlay": true } ] },
        { "name": "Still", "components": [ { "type": "PathAnimation" } ] } ] })");
    ctx.frame(1.0 / 60); // the first frame starts the path
    seconds(0.5);
    // With no duration given the path takes 1 s, so 30 frames are half of it: 10 * 0.5 * 0.5 =
    // 2.5. Were the starting frame counted as progress too, z would be about 2.67.
    EXPECT_NEAR(at("Cart").transform().localPosition.z, 10 * ease(Ease::InQuad, 0.5f), 1e-3);
    at("Still").getComponent<PathAnimation>()->play();
    EXPECT_THAT(errors(), ElementsAre("PathAnimation on Still: no waypoints; nothing to play"));
}

} // namespace
} // namespace gw
