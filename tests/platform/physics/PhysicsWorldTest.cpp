// The physics world: trigger contacts from real touches (enter once, stay
// every step, exit once), the engine's contact rules, rigid bodies, bad input
// and reproducible runs.
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include "tests/platform/physics/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gw {
namespace {

class Heard : public Component {
public:
    std::vector<std::string> heard;
    void onTriggerEnter(GameObject& o) override { heard.push_back("enter " + o.name); }
    void onTriggerStay(GameObject& o) override { heard.push_back("stay " + o.name); }
    void onTriggerExit(GameObject& o) override { heard.push_back("exit " + o.name); }
    // Collapses runs of stays: "enter X", "stay X x3", "exit X".
    std::vector<std::string> summary() const {
        std::vector<std::string> out;
        int run = 0;
        for (std::size_t i = 0; i <= heard.size(); ++i) {
            bool stay = i < heard.size() && heard[i].rfind("stay ", 0) == 0;
            if (stay && run > 0 && heard[i] == heard[i - 1]) {
                ++run;
                continue;
            }
            if (run > 0) out.back() += " x" + std::to_string(run);
            run = 0;
            if (i == heard.size()) break;
            out.push_back(heard[i]);
            if (stay) run = 1;
        }
        return out;
    }
};
GW_COMPONENT(Heard)

struct PhysicsWorldTest : test::WorldFixture {
    BoxCollider* box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A trigger volume at the origin and a kinematic mover to walk through it.
    GameObject* volume() {
        GameObject* v = make("Volume", {0, 0, 0});
        box(v, {1, 1, 1}, true);
        return v;
    }
    GameObject* mover(Vec3 at) {
        GameObject* m = make("Mover", at);
        box(m, {0.5f, 0.5f, 0.5f});
        m->addComponent<Rigidbody>()->isKinematic = true;
        return m;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) ctx.frame(0.02);
    }
};

TEST_F(PhysicsWorldTest, WalkingThroughAVolumeGivesEnterOnceStayEveryStepExitOnceToBothSides) {
    GameObject* v = volume();
    auto* inVolume = v->addComponent<Heard>();
    GameObject* m = mover({-2.03f, 0, 0});
    auto* onMover = m->addComponent<Heard>();
    // 0.1 m per step: the boxes overlap while the mover's centre is within 0.75 of the origin.
    for (int i = 0; i < 40; ++i) {
        m->transform().localPosition.x += 0.1f;
        steps(1);
    }
    EXPECT_EQ(inVolume->summary(), (std::vector<std::string>{"enter Mover", "stay Mover x14", "exit Mover"}));
    EXPECT_EQ(onMover->summary(), (std::vector<std::string>{"enter Volume", "stay Volume x14", "exit Volume"}));
    EXPECT_TRUE(errors().empty());
}

// Leaving one volume and entering the next in the same step: the exit comes
// first, then the moments in the order the volumes joined the world.
TEST_F(PhysicsWorldTest, MomentsOfAStepComeExitsFirstThenInTheOrderShapesJoined) {
    GameObject* far = make("Far", {3, 0, 0});
    box(far, {1, 1, 1}, true);
    GameObject* left = make("Left", {0, 0, 0});
    box(left, {1, 1, 1}, true);
    GameObject* right = make("Right", {1.2f, 0, 0});
    box(right, {1, 1, 1}, true);
    GameObject* m = mover({-0.3f, 0, 0});
    auto* heard = m->addComponent<Heard>();
    steps(1);
    m->transform().localPosition.x = 0.6f; // touches Left and Right
    steps(1);
    m->transform().localPosition.x = 2.4f; // leaves both, touches Far
    steps(1);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"enter Left", "stay Left", "enter Right", "exit Left",
                                                      "exit Right", "enter Far"}));
}

// Bounding boxes (fattened in the broad phase) overlap long before a touch:
// only the narrow phase's touch counts, also past a corner.
TEST_F(PhysicsWorldTest, NearnessWithoutATouchGivesNothing) {
    GameObject* v = volume();
    auto* heard = v->addComponent<Heard>();
    GameObject* m = mover({0.78f, 0, 0}); // 0.03 m off the face
    steps(5);
    m->transform().localPosition = {0.76f, 0.76f, 0}; // diagonally past the edge
    m->transform().localEulerAngles = {0, 0, 45};
    steps(5);
    EXPECT_TRUE(heard->heard.empty());
    m->transform().localPosition = {0.7f, 0, 0};
    m->transform().localEulerAngles = {};
    steps(1);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"enter Mover"}));
}

TEST_F(PhysicsWorldTest, NoStepsAndNoMomentsAtTimeScaleZero) {
    GameObject* v = volume();
    auto* heard = v->addComponent<Heard>();
    mover({0, 0, 0});
    ctx.time().timeScale = 0;
    steps(10);
    EXPECT_TRUE(heard->heard.empty());
    ctx.time().timeScale = 1;
    steps(2);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"enter Mover", "stay Mover"}));
}

// Mid-contact: deactivating either object, switching the volume off, or
// making it solid drops the contact without an exit; touching again (once
// it counts again) is a new entry.
TEST_F(PhysicsWorldTest, ContactsDroppedByTheEngineRulesEndWithoutExitAndComeBackAsEntries) {
    struct Case {
        const char* name;
        void (*drop)(GameObject& volume, GameObject& mover);
        void (*restore)(GameObject& volume, GameObject& mover);
    };
    const Case cases[] = {
        {"mover deactivated", [](GameObject&, GameObject& m) { m.SetActive(false); },
         [](GameObject&, GameObject& m) { m.SetActive(true); }},
        {"volume deactivated", [](GameObject& v, GameObject&) { v.SetActive(false); },
         [](GameObject& v, GameObject&) { v.SetActive(true); }},
        {"volume switched off", [](GameObject& v, GameObject&) { v.getComponent<BoxCollider>()->setEnabled(false); },
         [](GameObject& v, GameObject&) { v.getComponent<BoxCollider>()->setEnabled(true); }},
        {"volume made solid", [](GameObject& v, GameObject&) { v.getComponent<BoxCollider>()->isTrigger = false; },
         [](GameObject& v, GameObject&) { v.getComponent<BoxCollider>()->isTrigger = true; }},
    };
    for (const Case& c : cases) {
        Log caseLog;
        Context run{RunConfig{}, caseLog};
        Scene& s = run.addScene("Case", 0);
        auto place = [&](const char* name, Vec3 size, bool trigger) {
            GameObject* o = run.attach(run.newObject(name), nullptr, &s);
            auto* b = o->addComponent<BoxCollider>();
            b->size = size;
            b->isTrigger = trigger;
            return o;
        };
        GameObject* v = place("Volume", {1, 1, 1}, true);
        auto* heard = v->addComponent<Heard>();
        GameObject* m = place("Mover", {0.5f, 0.5f, 0.5f}, false);
        m->addComponent<Rigidbody>()->isKinematic = true;
        for (int i = 0; i < 2; ++i) run.frame(0.02);
        c.drop(*v, *m);
        for (int i = 0; i < 3; ++i) run.frame(0.02);
        c.restore(*v, *m);
        for (int i = 0; i < 2; ++i) run.frame(0.02);
        EXPECT_EQ(heard->summary(),
                  (std::vector<std::string>{"enter Mover", "stay Mover x1", "enter Mover", "stay Mover x1"}))
            << c.name;
    }
}

// Two resting objects never move by themselves: a trigger placed on a wall
// reports nothing (a work spot lying on the ground does not touch the ground).
// An object is not in contact with its own parts either.
TEST_F(PhysicsWorldTest, ShapesWithoutBodiesDoNotTouchEachOtherNorAnObjectItsParts) {
    GameObject* v = volume();
    auto* heard = v->addComponent<Heard>();
    GameObject* wall = make("Wall", {0.2f, 0, 0});
    box(wall, {1, 1, 1});
    GameObject* m = mover({5, 0, 0});
    auto* onMover = m->addComponent<Heard>();
    auto part = ctx.newObject("Carried");
    box(ctx.attach(std::move(part), m, nullptr), {0.4f, 0.4f, 0.4f}, true);
    steps(3);
    EXPECT_TRUE(heard->heard.empty());
    EXPECT_TRUE(onMover->heard.empty());
}

TEST_F(PhysicsWorldTest, AFrozenBodyStaysAndFallsOnceReleasedThenRestsOnTheFloor) {
    GameObject* floor = make("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    GameObject* crate = make("Crate", {0, 3, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    auto* rb = crate->addComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeAll;
    steps(50);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3);
    rb->constraints = RigidbodyConstraints::None;
    steps(10);
    EXPECT_LT(crate->transform().position().y, 2.9f);
    steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(crate->transform().position().x, 0, 0.01f);
    // Frozen mid-fall it stops where it is.
    crate->transform().localPosition = {0, 5, 0};
    steps(5);
    rb->constraints = RigidbodyConstraints::FreezeAll;
    float held = crate->transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(crate->transform().position().y, held);
    EXPECT_GT(held, 4.5f);
    EXPECT_TRUE(errors().empty());
}

// A kinematic platform moved by code (a glide) pushes a crate standing in its way.
TEST_F(PhysicsWorldTest, AKinematicBodyMovedByCodePushesADynamicOne) {
    GameObject* floor = make("Floor", {0, -0.5f, 0});
    box(floor, {20, 1, 20});
    GameObject* crate = make("Crate", {1, 0.25f, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    crate->addComponent<Rigidbody>();
    GameObject* pusher = mover({-1, 0.25f, 0});
    steps(10);
    for (int i = 0; i < 100; ++i) {
        pusher->transform().localPosition.x += 0.03f;
        steps(1);
    }
    EXPECT_GT(crate->transform().position().x, pusher->transform().position().x + 0.3f);
    EXPECT_GT(crate->transform().position().x, 2.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsWorldTest, BadSizesPositionsAndMassesAreReportedAndKeptOutOfTheWorld) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* floor = make("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    box(make("Flat", {0, 0, 0}), {1, 0, 1});
    box(make("Inside", {0, 0, 0}), {-1, 1, 1});
    box(make("Lost", {nan, 0, 0}), {1, 1, 1});
    box(make("Far", {0, 1e9f, 0}), {1, 1, 1});
    GameObject* heavy = make("Heavy", {3, 2, 0});
    box(heavy, {0.5f, 0.5f, 0.5f});
    heavy->addComponent<Rigidbody>()->mass = -4;
    GameObject* v = volume();
    auto* heard = v->addComponent<Heard>();
    steps(100);
    auto lines = errors();
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    for (const char* name : {"Flat", "Inside", "Lost", "Far"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("BoxCollider on " + std::string(name)) == 0 &&
                   l.find("no part in physics") != std::string::npos;
        })) << name;
    EXPECT_NE(lines.back().find("Rigidbody on Heavy: mass"), std::string::npos);
    EXPECT_NEAR(heavy->transform().position().y, 0.25f, 0.03f); // falls as a body of mass 1
    EXPECT_TRUE(heard->heard.empty());                          // the broken boxes touch nothing
    // Mended data takes part again, and reported once only.
    make("Flat", {0, 0, 0});
    scene.find("Flat")->getComponent<BoxCollider>()->size = {1, 1, 1};
    steps(2);
    EXPECT_TRUE(errors().empty());
}

// Static shapes made since the last step join the world together at the next
// step or query; until then they are found by queries all the same, and they
// may move or go away first. A floor of touching tiles of one size (one
// shared shape) in grid order, as a scene lists them.
TEST_F(PhysicsWorldTest, StaticShapesMadeBetweenStepsAreQueriedMovedAndRemovedBeforeAndAfterTheyJoin) {
    auto& world = ctx.get<PhysicsWorld>();
    std::vector<GameObject*> tiles;
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 40; ++x) tiles.push_back(block("Tile", {float(x), -1, float(z)}, {1, 1, 1}));
    auto down = [&](float x, float z) { return world.raycast({x, 5, z}, {x, -5, z}, nullptr); };
    // Before any step: each tile is where it lies.
    SweepHit hit = down(12.5f, 30.5f);
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.object, tiles[30 * 40 + 12]);
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    // Made, then gone before it joined; made, then moved up before it joined.
    GameObject* gone = block("Gone", {50, -1, 50}, {1, 1, 1});
    GameObject* raised = block("Raised", {60, -1, 60}, {1, 1, 1});
    gone->SetActive(false);
    raised->transform().localPosition.y += 2;
    world.place(*raised->getComponent<BoxCollider>());
    EXPECT_FALSE(down(50.5f, 50.5f).hit);
    hit = down(60.5f, 60.5f);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    // After steps: a tile switched off leaves a hole; a crate rests on the floor.
    GameObject* crate = make("Crate", {20.5f, 2, 20.5f});
    box(crate, {0.5f, 0.5f, 0.5f});
    crate->addComponent<Rigidbody>();
    steps(2);
    tiles[5 * 40 + 5]->SetActive(false);
    EXPECT_EQ(down(5.5f, 5.5f).object, nullptr);
    EXPECT_EQ(down(6.5f, 5.5f).object, tiles[5 * 40 + 6]);
    steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
    EXPECT_EQ(world.shapeCount(), 40u * 40u - 1 + 2);
    EXPECT_NEAR(world.lowestSolid(), -1, 1e-4f);
    EXPECT_TRUE(errors().empty());
}

// Fixed shapes that kept what they were made from are passed by at each step;
// whatever changes one of them afterwards (its transform, its collider's
// fields, a parent, a rigid body) is followed at the next step.
TEST_F(PhysicsWorldTest, AFixedShapeChangedAfterItJoinedIsWhereAndAsItNowIs) {
    struct Case {
        const char* change;
        std::function<void(GameObject&, GameObject& holder)> apply;
        Vec3 probe; // a ray straight down at this point
        float top;  // meets the slab's top here (NaN: meets nothing but the floor)
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"moved",
         [](GameObject& o, GameObject&) {
             o.transform().localPosition = {6, 1, 0};
         },
         {6, 0, 0},
         1.5f},
        {"raised by scale",
         [](GameObject& o, GameObject&) {
             o.transform().localScale = {1, 3, 1};
         },
         {0, 0, 0},
         2.5f},
        {"turned on its end",
         [](GameObject& o, GameObject&) {
             o.transform().localEulerAngles = {0, 0, 90};
         },
         {0, 0, 0},
         3.0f},
        {"collider resized",
         [](GameObject& o, GameObject&) {
             o.getComponent<BoxCollider>()->size = {4, 2, 1};
         },
         {0, 0, 0},
         2.0f},
        {"collider centre moved",
         [](GameObject& o, GameObject&) {
             o.getComponent<BoxCollider>()->center = {0, 1, 0};
         },
         {0, 0, 0},
         2.5f},
        {"made a trigger",
         [](GameObject& o, GameObject&) { o.getComponent<BoxCollider>()->isTrigger = true; },
         {0, 0, 0},
         none},
        {"put under a parent that moves",
         [](GameObject& o, GameObject& holder) {
             o.setParent(&holder);
             holder.transform().localPosition = {-5, 0, 0};
         },
         {-5, 0, 0},
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Log l;
        Context run{RunConfig{}, l};
        Scene& s = run.addScene("Run", 0);
        auto put = [&](const std::string& name, Vec3 at, Vec3 size) {
            auto o = run.newObject(name);
            o->transform().localPosition = at;
            GameObject* g = run.attach(std::move(o), nullptr, &s);
            if (size.x > 0) g->addComponent<BoxCollider>()->size = size;
            return g;
        };
        put("Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* slab = put("Slab", {0, 1, 0}, {4, 1, 1});
        GameObject* holder = put("Holder", {0, 0, 0}, {0, 0, 0});
        auto& world = run.get<PhysicsWorld>();
        for (int i = 0; i < 3; ++i) run.frame(0.02);
        c.apply(*slab, *holder);
        run.frame(0.02);
        SweepHit hit = world.raycast(c.probe + Vec3{0, 10, 0}, c.probe + Vec3{0, -10, 0}, nullptr);
        ASSERT_TRUE(hit.hit);
        if (std::isnan(c.top)) {
            EXPECT_EQ(hit.object->name, "Floor");
        } else {
            EXPECT_EQ(hit.object, slab);
            EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        }
        // Where the slab lay before, only the floor is left (unless it still covers that spot).
        if (c.probe.x != 0) {
            EXPECT_EQ(world.raycast({0, 10, 0}, {0, -10, 0}, nullptr).object->name, "Floor");
        }
        EXPECT_TRUE(l.take().empty());
    }
}

// A rigid body that comes onto a fixed shape's object makes it fall; the
// lowest solid point follows fixed shapes that move or go.
TEST_F(PhysicsWorldTest, AFixedShapeGivenABodyFallsAndTheLowestSolidFollowsFixedShapes) {
    block("Floor", {-10, -1, -10}, {20, 1, 20});
    GameObject* deep = block("Deep", {30, -8, 30}, {1, 1, 1});
    GameObject* slab = block("Slab", {0, 2, 0}, {1, 1, 1});
    steps(3);
    auto& world = ctx.get<PhysicsWorld>();
    EXPECT_NEAR(world.lowestSolid(), -8, 1e-4f);
    slab->addComponent<Rigidbody>();
    steps(150);
    EXPECT_NEAR(slab->transform().position().y, 0.5f, 0.03f);
    deep->transform().localPosition.y = 0;
    steps(1);
    EXPECT_NEAR(world.lowestSolid(), -1, 1e-4f);
    deep->transform().localPosition.y = -20;
    steps(1);
    EXPECT_NEAR(world.lowestSolid(), -20.5f, 1e-4f);
    deep->SetActive(false);
    steps(1);
    EXPECT_NEAR(world.lowestSolid(), -1, 1e-4f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsWorldTest, TheSameRunGivesTheSameMomentsAndPositions) {
    auto run = [] {
        Log l;
        Context c{RunConfig{}, l};
        Scene& s = c.addScene("Run", 0);
        auto place = [&](const std::string& name, Vec3 at, Vec3 size, bool trigger) {
            auto o = c.newObject(name);
            o->transform().localPosition = at;
            GameObject* g = c.attach(std::move(o), nullptr, &s);
            auto* b = g->addComponent<BoxCollider>();
            b->size = size;
            b->isTrigger = trigger;
            return g;
        };
        place("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
        std::vector<Heard*> ears;
        for (int i = 0; i < 4; ++i)
            ears.push_back(
                place("Spot" + std::to_string(i), {i * 0.6f, 0.5f, 0}, {0.5f, 1, 1}, true)->addComponent<Heard>());
        std::vector<GameObject*> crates;
        for (int i = 0; i < 6; ++i) {
            GameObject* g =
                place("Crate" + std::to_string(i), {i * 0.3f, 2.0f + i * 0.7f, 0.1f * i}, {0.4f, 0.4f, 0.4f}, false);
            g->addComponent<Rigidbody>();
            crates.push_back(g);
        }
        for (int i = 0; i < 200; ++i) c.frame(1.0 / 60);
        std::vector<std::string> out;
        for (auto* e : ears)
            for (auto& h : e->heard) out.push_back(h);
        for (auto* g : crates) {
            Vec3 p = g->transform().position();
            out.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z));
        }
        return out;
    };
    auto first = run();
    EXPECT_GT(first.size(), 6u);
    EXPECT_EQ(first, run());
}

} // namespace
} // namespace gw
