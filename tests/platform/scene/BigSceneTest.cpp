// A large generated scene through its whole life: every object's moments run
// exactly once at load, deactivation and unload, and a frame that destroys
// thousands of siblings frees each one with its moments run once.
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneReader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace gw::test {

// How often each moment reached the counter of each numbered object.
struct MomentCounts {
    enum { Awake, Enable, Start, Disable, Destroy, Kinds };
    std::vector<std::array<int, Kinds>> of;
};

class MomentCounter : public Component {
public:
    int index = 0;
    void awake() override { count(MomentCounts::Awake); }
    void onEnable() override { count(MomentCounts::Enable); }
    void start() override { count(MomentCounts::Start); }
    void onDisable() override { count(MomentCounts::Disable); }
    void onDestroy() override { count(MomentCounts::Destroy); }
    static void describe(Describe<MomentCounter>& d) { d.field("index", &MomentCounter::index); }

private:
    void count(int kind) {
        auto& of = ctx().get<MomentCounts>().of;
        if (index >= 0 && static_cast<std::size_t>(index) < of.size()) ++of[index][kind];
    }
};
GW_COMPONENT(MomentCounter)

// Unloads a scene when it is destroyed: a destruction moment that ends
// another scene while the frame's destructions are under way.
class SceneUnloader : public Component {
public:
    Scene* target = nullptr;
    void onDestroy() override {
        if (target) ctx().unloadScene(*target);
    }
};
GW_COMPONENT(SceneUnloader)

namespace {

constexpr int kRoots = 2000, kChildren = 4, kObjects = kRoots * (1 + kChildren);

std::string counter(int index) { return "{\"type\": \"MomentCounter\", \"index\": " + std::to_string(index) + "}"; }

// kRoots roots with kChildren children each; object i carries counter i.
std::string generatedScene() {
    std::string text = "{\"objects\": [";
    int next = 0;
    for (int r = 0; r < kRoots; ++r) {
        text += r ? ",\n" : "\n";
        text += "{\"name\": \"Root" + std::to_string(r) + "\", \"position\": [" + std::to_string(r) +
                ", 0, 0], \"components\": [" + counter(next++) + "], \"children\": [";
        for (int c = 0; c < kChildren; ++c)
            text += std::string(c ? ", " : "") + "{\"name\": \"Child" + std::to_string(c) + "\", \"components\": [" +
                    counter(next++) + "]}";
        text += "]}";
    }
    return text + "]}";
}

class BigSceneTest : public ::testing::Test {
protected:
    Log log;
    Context ctx{RunConfig{}, log};
    SceneReader reader{ctx};

    std::vector<std::array<int, MomentCounts::Kinds>>& counts() { return ctx.get<MomentCounts>().of; }

    // Indices of objects whose moment `kind` ran other than `times` times.
    std::vector<int> offCount(int kind, int times) {
        std::vector<int> off;
        for (int i = 0; i < static_cast<int>(counts().size()); ++i)
            if (counts()[i][kind] != times) off.push_back(i);
        return off;
    }
};

const std::vector<int> none;

TEST_F(BigSceneTest, EveryObjectsMomentsRunOnceThroughLoadDeactivationAndUnload) {
    counts().assign(kObjects, {});
    Scene& scene = ctx.addScene("Stress", 0);
    reader.loadSceneText(scene, generatedScene(), "Stress.json");
    for (const LogLine& line : log.lines()) ADD_FAILURE() << line.text;
    ASSERT_EQ(scene.roots().size(), static_cast<std::size_t>(kRoots));
    EXPECT_EQ(offCount(MomentCounts::Awake, 1), none);
    EXPECT_EQ(offCount(MomentCounts::Enable, 1), none);
    ctx.frame(1.0 / 60);
    EXPECT_EQ(offCount(MomentCounts::Start, 1), none);
    EXPECT_EQ(ctx.findByPath("Root1999/Child3"), scene.roots().back()->child(3));

    for (auto& root : scene.roots()) root->SetActive(false);
    EXPECT_EQ(offCount(MomentCounts::Disable, 1), none);
    ctx.frame(1.0 / 60);

    ctx.unloadScene(scene);
    EXPECT_EQ(offCount(MomentCounts::Destroy, 1), none);
    EXPECT_EQ(offCount(MomentCounts::Disable, 1), none) << "an inactive object is not disabled again";
    EXPECT_EQ(offCount(MomentCounts::Awake, 1), none);
    EXPECT_EQ(offCount(MomentCounts::Enable, 1), none);
    EXPECT_TRUE(ctx.scenes().empty());
}

// Destroying every child of a long list in one frame, front to back, with
// parents of some of them destroyed in the same frame: each object is
// disabled and destroyed once, references read none at once, and the lists
// hold only the objects that stay.
TEST_F(BigSceneTest, AFrameThatDestroysThousandsOfSiblingsFreesEachOnce) {
    counts().assign(kObjects, {});
    Scene& scene = ctx.addScene("Stress", 0);
    reader.loadSceneText(scene, generatedScene(), "Stress.json");
    ctx.frame(1.0 / 60);

    std::vector<Ref<GameObject>> doomed;
    for (int r = 0; r < kRoots; r += 2) {
        GameObject* root = scene.roots()[r].get();
        doomed.emplace_back(root->child(1));
        doomed.emplace_back(root);
    }
    for (auto& ref : doomed) ctx.destroy(*ref);
    for (int r = 1; r < kRoots; r += 2) ctx.destroy(*scene.roots()[r]->child(0));
    ctx.destroy(*doomed.front()); // twice is once
    ctx.frame(1.0 / 60);

    for (auto& ref : doomed) EXPECT_FALSE(ref);
    ASSERT_EQ(scene.roots().size(), static_cast<std::size_t>(kRoots / 2));
    for (auto& root : scene.roots()) {
        ASSERT_EQ(root->children().size(), static_cast<std::size_t>(kChildren - 1));
        EXPECT_EQ(root->child(0)->name, "Child1");
    }
    int destroyed = 0;
    for (auto& c : counts()) {
        EXPECT_EQ(c[MomentCounts::Destroy], c[MomentCounts::Disable]);
        EXPECT_LE(c[MomentCounts::Destroy], 1);
        destroyed += c[MomentCounts::Destroy];
    }
    EXPECT_EQ(destroyed, kRoots / 2 * (1 + kChildren) + kRoots / 2);
    EXPECT_EQ(ctx.findByPath("Root0"), nullptr);
    EXPECT_NE(ctx.findByPath("Root1/Child1"), nullptr);
}

// An object destroyed earlier in the same frame still waits in its list when a
// later destruction moment unloads its scene: the unload takes it out once.
TEST_F(BigSceneTest, AnUnloadDuringTheFramesDestructionsEnds) {
    counts().assign(2, {});
    Scene& doomed = ctx.addScene("Doomed", 0);
    Scene& other = ctx.addScene("Other", 1);
    GameObject* first = ctx.attach(ctx.newObject("First"), nullptr, &doomed);
    first->addComponent<MomentCounter>()->index = 0;
    ctx.attach(ctx.newObject("Second"), nullptr, &doomed)->addComponent<MomentCounter>()->index = 1;
    GameObject* unloader = ctx.attach(ctx.newObject("Unloader"), nullptr, &other);
    unloader->addComponent<SceneUnloader>()->target = &doomed;
    ctx.frame(1.0 / 60);

    ctx.destroy(*first);
    ctx.destroy(*unloader);
    ctx.frame(1.0 / 60);

    ASSERT_EQ(ctx.scenes().size(), 1u);
    EXPECT_EQ(ctx.scenes().front()->name, "Other");
    EXPECT_TRUE(other.roots().empty());
    EXPECT_EQ(offCount(MomentCounts::Destroy, 1), none);
    EXPECT_EQ(offCount(MomentCounts::Disable, 1), none);
}

} // namespace
} // namespace gw::test
