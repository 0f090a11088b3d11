// The character: walking, walls at any speed and frame rate, steps and
// slopes, moving platforms, the camera's frame, bad placements, and the same
// positions from the same input.
#include "platform/character/CharacterController.h"
#include "platform/character/MoveInput.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/physics/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gw {
namespace {

struct CharacterTest : test::WorldFixture {
    GameObject* floor() { return block("Floor", {-50, -1, -50}, {100, 1, 100}); }
    CharacterController* character(Vec3 at) {
        GameObject* o = make("Worker", at);
        return o->addComponent<CharacterController>();
    }
    Vec3 at(const CharacterController* c) const { return c->transform().position(); }
    void walk(Vec2 move, double seconds, double frame = 0.02) {
        ctx.get<Input>().move = move;
        for (double t = 0; t < seconds - 1e-9; t += frame) ctx.frame(frame);
        ctx.get<Input>().move = {};
    }
};

TEST_F(CharacterTest, WalksAtItsSpeedOnTheGroundAndTurnsToFaceItsWay) {
    floor();
    auto* c = character({0, 0.5f, 0});
    walk({}, 0.5);
    EXPECT_TRUE(c->grounded());
    EXPECT_NEAR(at(c).y, 0, 0.03f);
    walk({0, 1}, 1);
    EXPECT_NEAR(at(c).z, 3, 0.1f);
    EXPECT_NEAR(at(c).x, 0, 1e-3f);
    walk({1, 0}, 0.5);
    EXPECT_NEAR(at(c).x, 1.5f, 0.1f);
    EXPECT_NEAR(c->transform().eulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(at(c).y, 0, 0.03f);
    // Standing still it stays where it is.
    Vec3 here = at(c);
    walk({}, 1);
    EXPECT_NEAR(at(c).x, here.x, 1e-4f);
    EXPECT_NEAR(at(c).z, here.z, 1e-4f);
    EXPECT_TRUE(errors().empty());
}

// A thin wall stops it at ten times its walking speed, whatever the frame
// step; walking at it slantwise slides along it.
TEST_F(CharacterTest, AThinWallStopsItAtAnySpeedAndFrameStepAndItSlidesAlong) {
    block("Floor", {-200, -1, -200}, {400, 1, 400});
    block("Wall", {-200, 0, 3}, {400, 2, 0.05f});
    struct Case {
        float speed;
        double frame;
    };
    for (Case k : {Case{3, 0.02}, Case{30, 0.02}, Case{30, 1.0 / 60}, Case{30, 0.25}, Case{300, 0.1}}) {
        auto* c = character({0, 0, 0});
        c->walkSpeed = k.speed;
        walk({0, 1}, 2, k.frame);
        EXPECT_LT(at(c).z, 3 - 0.28f) << k.speed << " at " << k.frame;
        EXPECT_GT(at(c).z, 3 - 0.35f) << k.speed << " at " << k.frame;
        walk({0.7071f, 0.7071f}, 0.5, k.frame);
        EXPECT_GT(at(c).x, 0.5f) << k.speed << " at " << k.frame;
        EXPECT_LT(at(c).z, 3 - 0.28f) << k.speed << " at " << k.frame;
        c->gameObject().SetActive(false);
    }
    EXPECT_TRUE(errors().empty());
}

// A ledge up to the step height is walked up; a higher one is a wall.
TEST_F(CharacterTest, ClimbsLedgesUpToItsStepHeightAndStairsButNotAWallOfTheirHeight) {
    floor();
    struct Case {
        float ledge;
        bool climbs;
    };
    float x = 0;
    for (Case k : {Case{0.1f, true}, Case{0.3f, true}, Case{0.45f, false}, Case{0.9f, false}}) {
        block("Ledge", {x - 1, 0, 2}, {2, k.ledge, 3});
        auto* c = character({x, 0, 0});
        walk({0, 1}, 1.5);
        EXPECT_EQ(at(c).z > 2.2f, k.climbs) << k.ledge;
        EXPECT_NEAR(at(c).y, k.climbs ? k.ledge : 0, 0.03f) << k.ledge;
        x += 4;
    }
    // Steps of 0.2 m, 0.3 m deep, up to 0.8 m, and beside them a wall of 0.8 m.
    for (int i = 0; i < 4; ++i) block("Step", {x - 0.6f, 0, 2 + 0.3f * i}, {1.2f, 0.2f * (i + 1), 0.3f});
    block("Top", {x - 0.6f, 0, 3.2f}, {1.2f, 0.8f, 6});
    block("Wall", {x + 2.4f, 0, 2}, {1.2f, 0.8f, 3});
    auto* up = character({x, 0, 0});
    auto* blocked = character({x + 3, 0, 0});
    walk({0, 1}, 2);
    EXPECT_NEAR(at(up).y, 0.8f, 0.03f);
    EXPECT_GT(at(up).z, 3.5f);
    EXPECT_NEAR(at(blocked).y, 0, 0.03f);
    EXPECT_LT(at(blocked).z, 2);
    // And back down the stairs, keeping its feet on them.
    walk({0, -1}, 2);
    EXPECT_NEAR(at(up).y, 0, 0.03f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(CharacterTest, WalksUpGentleSlopesButNotSteepOnes) {
    floor();
    struct Case {
        float degrees;
        bool climbs;
    };
    float x = 0;
    for (Case k : {Case{25, true}, Case{60, false}}) {
        GameObject* ramp = block("Ramp", {x - 1, -0.5f, 3}, {2, 1, 8});
        ramp->transform().localEulerAngles = {-k.degrees, 0, 0};
        auto* c = character({x, 0, 0});
        walk({0, 1}, 3);
        EXPECT_EQ(at(c).y > 0.5f, k.climbs) << k.degrees << " at " << at(c).y;
        x += 5;
    }
}

// A platform moved by code (the lift) carries it up, down and sideways; a
// platform rising into it from below lifts it.
TEST_F(CharacterTest, RidesAMovingPlatform) {
    floor();
    GameObject* lift = block("Lift", {-1, 0, -1}, {2, 0.2f, 2});
    lift->addComponent<Rigidbody>()->isKinematic = true;
    auto* c = character({0, 0.2f, 0});
    walk({}, 0.2);
    EXPECT_EQ(c->ground(), lift);
    auto run = [&](Vec3 velocity, double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            lift->transform().localPosition = lift->transform().localPosition + velocity * (1.0f / 60);
            ctx.frame(1.0 / 60);
        }
    };
    run({0, 2, 0}, 2);
    EXPECT_NEAR(at(c).y, 4.2f, 0.05f);
    run({0.5f, 0, 0}, 1);
    EXPECT_NEAR(at(c).x, 0.5f, 0.05f);
    run({0, -2, 0}, 2);
    EXPECT_NEAR(at(c).y, 0.2f, 0.05f);
    EXPECT_TRUE(c->grounded());
    EXPECT_TRUE(errors().empty());
}

// A character that also carries a box of its own (and a tool with one) is
// not held back by them.
TEST_F(CharacterTest, ItsOwnShapesDoNotStopIt) {
    floor();
    auto* c = character({0, 0, 0});
    c->gameObject().addComponent<BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
    auto tool = ctx.newObject("Tool");
    tool->transform().localPosition = {0.4f, 0.9f, 0.3f};
    ctx.attach(std::move(tool), &c->gameObject(), nullptr)->addComponent<BoxCollider>()->size = {0.1f, 0.6f, 0.1f};
    walk({0, 1}, 1);
    EXPECT_NEAR(at(c).z, 3, 0.1f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(CharacterTest, WalksInTheCamerasFrame) {
    floor();
    GameObject* cam = make("Camera", {0, 2, -4});
    cam->transform().localEulerAngles = {20, 90, 0};
    auto* c = character({0, 0, 0});
    c->camera = cam;
    walk({0, 1}, 1);
    EXPECT_NEAR(at(c).x, 3, 0.1f);
    EXPECT_NEAR(at(c).z, 0, 0.01f);
}

// The input that heads for a point is the one the controller walks there by,
// whatever way the camera looks (the bot and the console steer through it).
TEST_F(CharacterTest, InputTowardAPointWalksThereInAnyCamerasFrame) {
    floor();
    GameObject* cam = make("Camera", {0, 2, -4});
    for (float yaw : {0.0f, 90.0f, 200.0f, -45.0f}) {
        SCOPED_TRACE(yaw);
        cam->transform().localEulerAngles = {20, yaw, 0};
        auto* c = character({0, 0, 0});
        c->camera = cam;
        const Vec3 goal{2, 0, -1.5f};
        for (int i = 0; i < 200; ++i) {
            Vec3 from = at(c);
            ctx.get<Input>().move = moveInputToward(cam, goal.x - from.x, goal.z - from.z, 0.5f);
            ctx.frame(0.02);
        }
        ctx.get<Input>().move = {};
        EXPECT_NEAR(at(c).x, goal.x, 0.05f);
        EXPECT_NEAR(at(c).z, goal.z, 0.05f);
        ctx.destroy(c->gameObject());
    }
    Vec2 none = moveInputToward(cam, 0, 0, 1);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// A walk stalls when, looked at every `patience` seconds, it came less than
// `gain` closer since the last look; slow but steady progress goes on.
TEST(WalkProgress, StallsOnlyWhenALookFindsTooLittleGain) {
    struct Case {
        const char* what;
        float metresPerSecond;
        bool stalls;
    };
    for (const Case& c : {Case{"steady", 0.2f, false}, Case{"slow but enough", 0.11f, false},
                          Case{"creeping", 0.05f, true}, Case{"standing", 0, true}}) {
        SCOPED_TRACE(c.what);
        WalkProgress progress(0.5, 0.05f);
        progress.restart(10, 0);
        bool stalled = false;
        double when = 0;
        for (int frame = 1; frame < 60 && !stalled; ++frame) {
            when = frame / 20.0;
            stalled = progress.stalled(10 - c.metresPerSecond * static_cast<float>(when), when);
        }
        EXPECT_EQ(stalled, c.stalls);
        if (c.stalls) {
            EXPECT_NEAR(when, 0.5, 1e-9) << "the first look finds it";
        }
    }
}

TEST_F(CharacterTest, BadPlacementsAreMendedWithAnErrorLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    floor();
    // Inside a wall: pushed out the short way.
    block("Wall", {-1, 0, 1}, {2, 2, 1});
    auto* inside = character({0, 0, 1.2f});
    walk({}, 0.1);
    EXPECT_LT(at(inside).z, 1 - 0.25f);
    // Off the edge of the world: put back where it started (told once, though
    // it falls again and again).
    auto* faller = character({60, 0, 0});
    walk({}, 6);
    EXPECT_NEAR(at(faller).x, 60, 1e-3f);
    EXPECT_GT(at(faller).y, -21.5f);
    // Moved to NaN by a script: put back.
    auto* lost = character({5, 0, 5});
    walk({}, 0.2);
    lost->transform().localPosition = {nan, 0, 0};
    walk({}, 0.1);
    EXPECT_NEAR(at(lost).x, 5, 1e-3f);
    // NaN input and sizes do not spread.
    lost->radius = nan;
    ctx.get<Input>().move = {nan, 1};
    walk({nan, nan}, 0.2);
    EXPECT_TRUE(std::isfinite(at(lost).x) && std::isfinite(at(lost).y) && std::isfinite(at(lost).z));
    EXPECT_TRUE(std::isfinite(at(inside).x));
    auto lines = errors();
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("placed inside Wall; pushed out")) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.find("fell below the world") != std::string::npos; }),
              1)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("is not a usable position; put back at its start [5,0,5]")) << ::testing::PrintToString(lines);
}

TEST_F(CharacterTest, ATriggerLetsItThroughUntilMadeSolid) {
    floor();
    GameObject* gate = block("Gate", {-2, 0, 2}, {4, 2, 0.5f});
    auto* box = gate->getComponent<BoxCollider>();
    box->isTrigger = true;
    auto* c = character({0, 0, 0});
    walk({0, 1}, 1.5);
    EXPECT_GT(at(c).z, 3);
    box->isTrigger = false;
    walk({0, -1}, 1.5);
    EXPECT_GT(at(c).z, 2.5f);
}

TEST_F(CharacterTest, TheSameInputGivesTheSamePositions) {
    auto run = [] {
        Log l;
        Context c{RunConfig{}, l};
        Scene& s = c.addScene("Run", 0);
        auto place = [&](Vec3 low, Vec3 size) {
            auto o = c.newObject("Box");
            o->transform().localPosition = low + size * 0.5f;
            c.attach(std::move(o), nullptr, &s)->addComponent<BoxCollider>()->size = size;
        };
        place({-20, -1, -20}, {40, 1, 40});
        place({-1, 0, 2}, {2, 0.3f, 2});
        place({1.5f, 0, 0}, {0.2f, 2, 6});
        auto o = c.newObject("Worker");
        auto* w = c.attach(std::move(o), nullptr, &s)->addComponent<CharacterController>();
        std::vector<std::string> out;
        const Vec2 script[] = {{0, 1}, {0.6f, 0.8f}, {1, 0}, {-0.3f, -1}, {0.9f, 0.1f}};
        for (Vec2 m : script) {
            c.get<Input>().move = m;
            for (int i = 0; i < 50; ++i) c.frame(1.0 / 60);
            Vec3 p = w->transform().position();
            out.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z));
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace gw
