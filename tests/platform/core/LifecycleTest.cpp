// Object lifecycle: creation at first activation, moment order, deactivation,
// deferred destruction, weak references and trigger contacts.
#include "TestComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace gw::test {
// Stands here once rather than in TestComponents.h, because several test files include that
// header.
GW_COMPONENT(Recorder)

namespace {

// The members are built in the order they are declared: the context takes the log, and the scene
// and the moments are references into the context. Keep that order when adding members.
struct LifecycleTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    // This is the same vector that Recorder's note() appends to, so clearing it between steps
    // leaves just the moments of the next step.
    std::vector<std::string>& moments = ctx.get<MomentLog>().entries;
    void frame() { ctx.frame(1.0 / 60); }
};

TEST_F(LifecycleTest, ObjectUnderInactiveRootIsCreatedOnlyWhenTheRootIsActivated) {
    GameObject* root = makeObject(ctx, "Level", nullptr, false);
    // Counter is active itself, but its root is not, so it is inactive in the hierarchy. That is
    // what holds its awake back here.
    GameObject* counter = makeObject(ctx, "Counter", root);
    Recorder* r = addRecorder(*counter, "c");
    frame();
    EXPECT_TRUE(moments.empty());
    EXPECT_EQ(r->updates, 0);

    root->SetActive(true);
    EXPECT_EQ(moments, (std::vector<std::string>{"c:awake", "c:enable"})) << "creation runs inside SetActive";
    frame();
    EXPECT_EQ(moments.back(), "c:start");
    EXPECT_EQ(r->updates, 1) << "first frame runs before the first update, in the same frame";
}

TEST_F(LifecycleTest, MomentsRunInOrderThroughDeactivationAndDestruction) {
    GameObject* o = makeObject(ctx, "O", nullptr, false);
    addRecorder(*o, "a");
    o->SetActive(true);
    frame();
    // Switching off and on takes effect inside the two calls. The object gets a second disable and
    // enable, but no second awake or start.
    o->SetActive(false);
    o->SetActive(true);
    ctx.destroy(*o);
    // The five are awake, enable, start, disable and enable. The last disable and the destroy are
    // added by the frame that follows.
    EXPECT_EQ(moments.size(), 5u) << "destruction waits for the end of the frame";
    frame();
    EXPECT_EQ(moments, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:disable", "a:enable", "a:disable",
                                                 "a:destroy"}));
}

// Destruction is final: a disabling moment that switches its object or itself
// on again must not bring back what is being destroyed (it would keep running
// after it is freed).
TEST_F(LifecycleTest, WhatIsBeingDestroyedCannotBeSwitchedOnAgain) {
    GameObject* o = makeObject(ctx, "O", nullptr, false);
    GameObject* child = makeObject(ctx, "Child", o);
    // With reviveObject set, onDisable calls SetActive(true) on the object that is going away.
    // Parent and child both try it.
    addRecorder(*o, "o")->reviveObject = true;
    addRecorder(*child, "child")->reviveObject = true;
    Recorder* part = addRecorder(*makeObject(ctx, "P", nullptr, false), "part");
    // This recorder tries setEnabled(true) on itself instead, and further down it alone is
    // destroyed while its object P stays.
    part->reviveSelf = true;
    o->SetActive(true);
    part->gameObject().SetActive(true);
    frame();
    // Drops the awake, enable and start entries, so the list below holds nothing but what
    // destruction causes.
    moments.clear();

    ctx.destroy(*o);
    ctx.destroy(*part);
    frame();
    // Disabling goes from parent to child, destroying from child to parent. An enable entry
    // anywhere here would mean that one of the revivals had worked.
    EXPECT_EQ(moments, (std::vector<std::string>{"o:disable", "child:disable", "child:destroy", "o:destroy",
                                                 "part:disable", "part:destroy"}));
    ASSERT_EQ(scene.roots().size(), 1u);
    EXPECT_TRUE(scene.roots()[0]->components().empty()) << "P stays, without its component";
    // One more frame after the destruction, to show that nothing still tries to update what was
    // freed.
    frame();

    // Unloading a scene is destruction too.
    GameObject* kept = makeObject(ctx, "Kept", nullptr, false);
    addRecorder(*kept, "kept")->reviveObject = true;
    kept->SetActive(true);
    frame();
    moments.clear();
    ctx.unloadScene(scene);
    // Checked without a frame in between: unloading runs both moments before it returns, unlike
    // destroy(), which waits for the end of the frame.
    EXPECT_EQ(moments, (std::vector<std::string>{"kept:disable", "kept:destroy"}));
    // The frame needs to run cleanly with the old scene gone and another one in its place.
    ctx.addScene("Next", 1);
    frame();
}

// A disabling moment that switches its own object (or a parent) on again is
// refused with an error line: the object goes out whole, every component
// disabled, and comes back whole when it is switched on later.
TEST_F(LifecycleTest, WhatIsBeingSwitchedOffCannotBeSwitchedOnInsideThat) {
    GameObject* root = makeObject(ctx, "Root", nullptr, false);
    GameObject* o = makeObject(ctx, "O", root);
    // Only the first component revives. Its onDisable runs while b and the leaf are still waiting
    // for theirs, so a revival that worked would leave the object half switched off.
    addRecorder(*o, "a")->reviveObject = true;
    Recorder* b = addRecorder(*o, "b");
    addRecorder(*makeObject(ctx, "Leaf", o), "leaf");
    root->SetActive(true);
    frame();
    moments.clear();
    log.take();

    // The first pass switches the object that "a" sits on, the second its parent. The recorder
    // makes the same call in both.
    for (GameObject* switched : {o, root}) {
        SCOPED_TRACE(switched->name);
        switched->SetActive(false);
        EXPECT_FALSE(o->activeInHierarchy());
        // When o is switched, the call would undo the change in progress and is refused with one
        // line. When root is switched, o's own flag is still on, so SetActive(true) has nothing to
        // change and logs nothing.
        EXPECT_EQ(log.take().size(), switched == o ? 1u : 0u) << "only a switched object can be switched back";
        frame();
        // The one update dates from the frame before the loop, or from the reset at the end of the
        // first pass.
        EXPECT_EQ(b->updates, 1);
        switched->SetActive(true);
        frame();
        EXPECT_EQ(b->updates, 2) << "every component is back";
        // No start is listed, since it already ran in the first frame, before the moments were
        // cleared.
        EXPECT_EQ(moments, (std::vector<std::string>{"a:disable", "b:disable", "leaf:disable", "a:enable", "b:enable",
                                                     "leaf:enable"}));
        moments.clear();
        // Puts the count back so that the second pass can expect the same 1 and 2.
        b->updates = 1;
    }
}

TEST_F(LifecycleTest, NeverActiveObjectIsNeverCreatedNorDestroyedWithMoments) {
    GameObject* o = makeObject(ctx, "O", nullptr, false);
    addRecorder(*o, "never");
    // Awake never ran for this recorder, so destruction owes it neither a disable nor a destroy.
    ctx.destroy(*o);
    frame();
    EXPECT_TRUE(moments.empty());
}

TEST_F(LifecycleTest, DisablingTheComponentStopsUpdatesAndReenablingResumesThem) {
    GameObject* o = makeObject(ctx, "O", nullptr, false);
    Recorder* r = addRecorder(*o, "a");
    o->SetActive(true);
    frame();
    r->setEnabled(false);
    frame();
    EXPECT_EQ(r->updates, 1);
    r->setEnabled(true);
    frame();
    EXPECT_EQ(r->updates, 2);
    // Enabling again resumes the updates without a second start.
    EXPECT_EQ(std::count(moments.begin(), moments.end(), "a:start"), 1);
}

TEST_F(LifecycleTest, WeakReferenceReadsNoneOnceTheTargetIsDestroyed) {
    GameObject* o = makeObject(ctx, "O");
    Recorder* r = o->addComponent<Recorder>();
    // One reference goes to the object and one to its component. Destroying the object has to
    // clear both.
    Ref<GameObject> object(o);
    Ref<Recorder> component(r);
    ctx.destroy(*o);
    EXPECT_TRUE(object) << "still there until the end of the frame";
    frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
    GameObject* parent = makeObject(ctx, "P");
    parent->transform().localPosition = {1, 2, 3};
    parent->transform().localEulerAngles = {0, 90, 0};
    GameObject* child = makeObject(ctx, "C", parent);
    child->transform().localPosition = {1, 0, 0};
    // The child's local (1, 0, 0) turns into (0, 0, -1) under the parent's 90 degrees and is then
    // moved by (1, 2, 3), which gives (1, 2, 2).
    Vec3 before = child->transform().position();
    EXPECT_NEAR(before.x, 1, 1e-5);
    EXPECT_NEAR(before.z, 2, 1e-5) << "rotated 90 degrees about y, +x becomes -z";

    // Without a parent, local and world pose are the same, so the local values must be rewritten:
    // the y angle goes from 0 to 90.
    child->setParent(nullptr);
    Vec3 after = child->transform().position();
    EXPECT_NEAR(after.x, before.x, 1e-5);
    EXPECT_NEAR(after.y, before.y, 1e-5);
    EXPECT_NEAR(after.z, before.z, 1e-5);
    EXPECT_NEAR(child->transform().localEulerAngles.y, 90, 1e-3);
    EXPECT_EQ(child->parent(), nullptr);
    // A detached object joins its scene's roots at the end of the list.
    EXPECT_EQ(scene.roots().back().get(), child);
}

// A parent scaled to nothing (a dug spot shrinking away) has no inverse: the
// values read before and after moving a child in and out of it stay finite,
// and a parent flat along one axis keeps the child's pose along the others.
TEST_F(LifecycleTest, ReparentingUnderAZeroScaleParentKeepsFiniteValues) {
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    struct Case {
        const char* name;
        Vec3 parentScale;
    };
    for (const Case& c : {Case{"all axes", {0, 0, 0}}, Case{"y only", {2, 0, 2}}}) {
        SCOPED_TRACE(c.name);
        GameObject* parent = makeObject(ctx, "Spot");
        parent->transform().localPosition = {4, 0, 2};
        parent->transform().localEulerAngles = {0, 90, 0};
        parent->transform().localScale = c.parentScale;
        GameObject* child = makeObject(ctx, "Dirt", parent);
        child->transform().localPosition = {1, 0, 0};
        EXPECT_TRUE(finite(child->transform().lossyScale()));
        EXPECT_TRUE(finite(child->transform().eulerAngles()));

        child->setParent(nullptr);
        const Transform& out = child->transform();
        EXPECT_TRUE(finite(out.localPosition) && finite(out.localEulerAngles) && finite(out.localScale));
        Vec3 world = out.position();
        EXPECT_NEAR(world.x, 4, 1e-5);
        EXPECT_NEAR(world.z, 2 - c.parentScale.x, 1e-5) << "the parent's scale and turn applied to [1,0,0]";

        GameObject* mover = makeObject(ctx, "Mover");
        mover->transform().localPosition = {5, 3, 2};
        mover->transform().localScale = {1, 1, 1};
        mover->setParent(parent);
        const Transform& in = mover->transform();
        EXPECT_TRUE(finite(in.localPosition) && finite(in.localEulerAngles) && finite(in.localScale));
        EXPECT_TRUE(finite(in.position()));
        mover->transform().setPosition({4, 1, 2});
        EXPECT_TRUE(finite(in.localPosition));
        if (c.parentScale.x != 0) {
            EXPECT_NEAR(in.position().x, 4, 1e-5) << "the axes the parent still has keep the world pose";
            EXPECT_NEAR(in.position().z, 2, 1e-5);
            EXPECT_NEAR(in.lossyScale().x, 1, 1e-5);
        }
    }
}

// An object moved under a kept object belongs to the kept scene: unloading
// the scene it came from must leave it (and its children) whole and usable.
TEST_F(LifecycleTest, ReparentedObjectsFollowTheirNewParentsScene) {
    Scene& level = ctx.addScene("Level", 1);
    GameObject* kept = makeObject(ctx, "Kept", nullptr, true, &ctx.keptScene());
    GameObject* moved = makeObject(ctx, "Moved", nullptr, true, &level);
    GameObject* leaf = makeObject(ctx, "Leaf", moved);
    // The whole subtree has to change scene, so the leaf is checked as well as the object that was
    // moved.
    moved->setParent(kept);
    EXPECT_EQ(moved->scene(), &ctx.keptScene());
    EXPECT_EQ(leaf->scene(), &ctx.keptScene());

    ctx.unloadScene(level);
    // Detaching makes the object a root of the scene it now belongs to. A leftover link to the
    // unloaded scene would show here.
    moved->setParent(nullptr);
    EXPECT_EQ(ctx.keptScene().roots().back().get(), moved);
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(ctx.findByPath("Moved/Leaf"), leaf);
    // makeObject passes the active scene along, but an object with a parent must take the parent's
    // scene.
    GameObject* added = makeObject(ctx, "Added", leaf);
    EXPECT_EQ(added->scene(), &ctx.keptScene());
}

// Services end tier by tier, whatever order a run first asked for them in: a
// game-level one still finds the lower-tier store it uses while it ends.
struct StoreService {
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    std::vector<std::string>* ended = nullptr;
    ~StoreService() { ended->push_back("store"); }
};
struct EngineService {
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    std::vector<std::string>* ended = nullptr;
    ~EngineService() { ended->push_back("engine"); }
};
struct GameService {
    explicit GameService(Context& ctx) : ctx(ctx) {}
    Context& ctx;
    std::vector<std::string>* ended = nullptr;
    ~GameService() { ended->push_back(ctx.find<StoreService>() ? "game, store still there" : "game, store gone"); }
};

TEST(ContextServices, EndTierByTierWhateverOrderTheyWereMadeIn) {
    for (bool storeFirst : {true, false}) {
        SCOPED_TRACE(storeFirst);
        std::vector<std::string> ended;
        {
            Log log;
            Context ctx{RunConfig{}, log};
            if (storeFirst) ctx.get<StoreService>().ended = &ended;
            ctx.get<GameService>().ended = &ended;
            ctx.get<EngineService>().ended = &ended;
            if (!storeFirst) ctx.get<StoreService>().ended = &ended;
        }
        EXPECT_EQ(ended, (std::vector<std::string>{"game, store still there", "engine", "store"}));
    }
}

// A run with a declared list makes every service as it starts, in the list's
// order, and ends them in the reverse; asking for one it does not list, or
// one listed later from a constructor, is an error that names the type.
struct Made {
    std::vector<std::string> made, ended;
};
template <int N, ServiceTier Tier = ServiceTier::Game>
struct Listed {
    static constexpr ServiceTier serviceTier = Tier;
    explicit Listed(Context& ctx) : ctx(ctx) { ctx.statics<Made>().made.push_back(std::to_string(N)); }
    ~Listed() { ctx.statics<Made>().ended.push_back(std::to_string(N)); }
    Context& ctx;
};
struct AsksForLater {
    explicit AsksForLater(Context& ctx) { ctx.get<Listed<9>>(); }
};

RunConfig declared(const ServiceList& list) {
    RunConfig config;
    config.services = std::make_shared<ServiceList>(list);
    return config;
}

std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(ContextServices, ADeclaredListIsMadeInItsOrderAsTheRunStarts) {
    ServiceList list;
    list.add<Listed<1, ServiceTier::State>>()
        .add<Listed<2, ServiceTier::Workers>>()
        .add<Listed<3, ServiceTier::Engine>>()
        .add<Listed<4>>();
    Log log;
    Context ctx(declared(list), log);
    Made& record = ctx.statics<Made>();
    EXPECT_EQ(record.made, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Asked for in another order, none is made again.
    ctx.get<Listed<3, ServiceTier::Engine>>();
    ctx.get<Listed<1, ServiceTier::State>>();
    EXPECT_EQ(record.made.size(), 4u);
}

TEST(ContextServices, EndInTheReverseOfTheDeclaredOrder) {
    // The destructors write into the run's own record, which ends after them;
    // a copy taken by the last one to end shows the whole order.
    struct Last {
        explicit Last(Context& ctx) : ctx(ctx) {}
        ~Last() { *copy = ctx.statics<Made>().ended; }
        Context& ctx;
        std::vector<std::string>* copy = nullptr;
    };
    // One entry is made when first asked for, after the others; it still ends
    // in its place of the order.
    ServiceList list;
    list.add<Last>().add<Listed<1>>().addOnFirstUse<Listed<2>>().add<Listed<3>>();
    std::vector<std::string> ended, made;
    {
        Log log;
        Context ctx(declared(list), log);
        ctx.get<Last>().copy = &ended;
        EXPECT_EQ(ctx.find<Listed<2>>(), nullptr);
        ctx.get<Listed<2>>();
        made = ctx.statics<Made>().made;
    }
    EXPECT_EQ(made, (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"3", "2", "1"}));
}

TEST(ContextServices, AServiceOutsideTheDeclaredListOrOutOfItsOrderIsAnErrorNamingIt) {
    Log log;
    ServiceList one;
    one.add<Listed<1>>();
    Context ctx(declared(one), log);
    EXPECT_THAT(failureOf([&] { ctx.get<Listed<2>>(); }),
                ::testing::HasSubstr("gw::test::(anonymous namespace)::Listed<2"));
    EXPECT_THAT(failureOf([&] { ctx.get<Listed<2>>(); }),
                ::testing::HasSubstr("not among the run's declared services"));

    // A constructor may ask only for services listed before it, whether it and
    // the later one are made as the run starts or on first use.
    for (bool onFirstUse : {false, true}) {
        ServiceList early;
        if (onFirstUse)
            early.addOnFirstUse<AsksForLater>().addOnFirstUse<Listed<9>>();
        else
            early.add<AsksForLater>().add<Listed<9>>();
        EXPECT_THAT(failureOf([&] {
                        Context run(declared(early), log);
                        run.get<AsksForLater>();
                    }),
                    ::testing::HasSubstr("may use only those listed before it"));
    }

    ServiceList tiers;
    tiers.add<Listed<1, ServiceTier::Engine>>().add<Listed<2, ServiceTier::State>>();
    EXPECT_THAT(failureOf([&] { Context run(declared(tiers), log); }), ::testing::HasSubstr("of a higher tier"));

    ServiceList twice;
    twice.add<Listed<1>>().add<Listed<1>>();
    EXPECT_THAT(failureOf([&] { Context run(declared(twice), log); }), ::testing::HasSubstr("listed twice"));
}

TEST_F(LifecycleTest, ContactEndsWithAnExitOnlyWhileBothObjectsStayActive) {
    GameObject* character = makeObject(ctx, "Character", nullptr, false);
    addRecorder(*character, "ch");
    character->SetActive(true);
    GameObject* spot = makeObject(ctx, "Spot");
    GameObject* other = makeObject(ctx, "Other");

    ctx.contact(ContactKind::Enter, *character, *spot);
    ctx.contact(ContactKind::Stay, *character, *spot);
    // Switching the spot off ends the contact without an exit moment, and switching it on again
    // does not restore the contact. The Exit sent below therefore reaches no one, and "exit Spot"
    // is not in the list.
    spot->SetActive(false);
    spot->SetActive(true);
    ctx.contact(ContactKind::Exit, *character, *spot);
    // The counterpart: this object stays active throughout, so both its enter and its exit arrive.
    ctx.contact(ContactKind::Enter, *character, *other);
    ctx.contact(ContactKind::Exit, *character, *other);
    EXPECT_EQ(moments, (std::vector<std::string>{"ch:awake", "ch:enable", "ch:enter Spot", "ch:stay Spot",
                                                 "ch:enter Other", "ch:exit Other"}));
}

} // namespace
} // namespace gw::test
