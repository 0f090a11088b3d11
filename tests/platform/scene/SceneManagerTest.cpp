// The scene manager: build order, plain loads at the end of the frame with
// kept objects surviving, asynchronous loads held back and then activated.
#include "SceneTestComponents.h"

namespace gw::test {
namespace {

using Strings = std::vector<std::string>;

// The moments recorded since `from`.
Strings since(const Strings& all, std::size_t from) { return Strings(all.begin() + from, all.end()); }

// The lookups stay silent on a miss. Six scenes use indices 0 to 5, so 6 is the first one outside
// and gives an empty name, an unknown name gives -1, and the error list stays empty. LoadScene,
// given the same bad name or index, does write a line.
TEST_F(SceneTest, BuildOrderGivesIndicesAndNames) {
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 6);
    EXPECT_EQ(scenes.buildIndexOf("First"), 0);
    EXPECT_EQ(scenes.buildIndexOf("Second"), 1);
    EXPECT_EQ(scenes.buildIndexOf("Nope"), -1);
    EXPECT_EQ(scenes.sceneNameAt(5), "Order");
    EXPECT_EQ(scenes.sceneNameAt(6), "");
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(SceneTest, FirstSceneExistsAndIsCreatedBeforeTheFirstFrame) {
    EXPECT_EQ(scenes.GetActiveScene().name, "");
    ASSERT_TRUE(scenes.loadFirstScene());
    EXPECT_EQ(scenes.GetActiveScene().name, "First");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, 0);
    // Creation runs inside loadFirstScene, object by object: Menu gets both its moments before
    // Music gets its first. No frame has run yet, so neither has a start.
    EXPECT_EQ(moments, (Strings{"Menu:awake", "Menu:enable", "Music:awake", "Music:enable"}));
    frame();
    // The offset 4 skips the awake and enable moments checked above, leaving what the frame added.
    EXPECT_EQ(since(moments, 4), (Strings{"Menu:start", "Music:start"}));
}

TEST_F(SceneTest, PlainLoadReplacesTheSceneAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    scenes.loadFirstScene("First");
    GameObject* music = find("Music");
    ctx.dontDestroyOnLoad(*music);
    // The Ref can be tested after its object is destroyed, which a plain pointer could not. Music
    // may stay a plain pointer because it is kept and outlives the load.
    Ref<GameObject> menu(find("Menu"));
    frame();
    // Counted after a full frame, so the start moments of the first scene are already in the list
    // and do not show up in the comparison below.
    const std::size_t before = moments.size();

    // True means that the request was accepted. The scene itself changes inside the next frame(),
    // and isLoading() covers the time between.
    ASSERT_TRUE(scenes.LoadScene("Second"));
    EXPECT_TRUE(scenes.isLoading());
    EXPECT_EQ(scenes.GetActiveScene().name, "First") << "nothing changes before the end of the frame";
    EXPECT_TRUE(menu);
    frame();
    EXPECT_FALSE(scenes.isLoading());
    EXPECT_EQ(scenes.GetActiveScene().name, "Second");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(menu) << "the old scene's objects are destroyed";
    EXPECT_EQ(since(moments, before), (Strings{"Menu:disable", "Menu:destroy", "Board:awake", "Board:enable"}))
        << "the old scene goes before the new one is created; first frames come on the next frame";
    EXPECT_EQ(find("Music"), music) << "a kept object survives, not created again";
    EXPECT_EQ(at("Board")->targetAtAwake, "Music") << "the new scene's references reach kept objects";
    // The old scene has left the list, and the place that holds kept objects is not counted in it.
    EXPECT_EQ(ctx.scenes().size(), 1u);
    frame();
    EXPECT_EQ(moments.back(), "Board:start");
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(SceneTest, PlainLoadsByIndexByFileAndTheLastRequestOfAFrameWins) {
    scenes.loadFirstScene();
    ctx.dontDestroyOnLoad(*find("Music"));
    // Both requests return true, since each is valid by itself. The second then replaces the
    // first, so a true result does not promise that the scene will ever appear.
    ASSERT_TRUE(scenes.LoadScene(2));
    ASSERT_TRUE(scenes.LoadScene("Order"));
    frame();
    EXPECT_EQ(scenes.GetActiveScene().name, "Order");
    // First is here an object of the Order scene, not the scene of that name. World belongs to
    // Nested and must be absent.
    EXPECT_TRUE(find("First") && !find("World"));

    const std::string loose = fixtureDir() + "/extra/Loose.json";
    ASSERT_TRUE(scenes.LoadScene(loose));
    frame();
    EXPECT_EQ(scenes.GetActiveScene().name, "Loose");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, -1) << "a file outside the build has no build index";
    // A scene from a loose file is recognised by the path it was loaded with.
    EXPECT_TRUE(scenes.isScene(*scenes.activeScene(), loose));
    EXPECT_TRUE(find("Loose"));

    // The detour through ".." makes this text differ from the plain path, yet the scene gets index
    // 1. Comparing the raw text of paths would lose the index.
    ASSERT_TRUE(scenes.LoadScene(fixtureDir() + "/scenes/../scenes/Second.json"));
    frame();
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, 1) << "the build's own file keeps its index";
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(SceneTest, UnknownScenesAreOneErrorLineAndChangeNothing) {
    scenes.loadFirstScene();
    frame();
    const std::size_t before = moments.size();
    EXPECT_FALSE(scenes.LoadScene("Nope"));
    // Names are matched by exact case. The near name appears in the error line as a hint but is
    // not loaded in its place.
    EXPECT_FALSE(scenes.LoadScene("second"));
    EXPECT_FALSE(scenes.LoadScene(6));
    EXPECT_FALSE(scenes.LoadScene(-1));
    EXPECT_FALSE(scenes.LoadScene("missing/Nope.json"));
    EXPECT_FALSE(scenes.LoadScene(fixtureDir() + "/scenes/Frist.json"));
    // A refused asynchronous load still returns an operation, so callers can use the pointer at
    // once. It never becomes done and its progress stays 0, so code that waits on isDone() alone
    // would wait for ever and has to look at failed() too.
    auto op = scenes.LoadSceneAsync("Nope");
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->failed());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.f);
    // Seven refused requests give seven lines in the order of the calls, the asynchronous one
    // last. The three idle frames add none.
    EXPECT_EQ(errors(),
              (Strings{"scene \"Nope\" is not in the build",
                       "scene \"second\" is not in the build (did you mean \"Second\"?)",
                       "scene build index 6 is not in the build (it holds 6 scenes)",
                       "scene build index -1 is not in the build (it holds 6 scenes)",
                       "scene file \"missing/Nope.json\" does not exist",
                       "scene file \"" + fixtureDir() + "/scenes/Frist.json\" does not exist (did you mean \"" +
                           fixtureDir() + "/scenes/First.json\"?)",
                       "scene \"Nope\" is not in the build"}));
    EXPECT_EQ(scenes.GetActiveScene().name, "First");
    EXPECT_EQ(moments.size(), before);
}

TEST_F(SceneTest, TheFirstSceneMayBeAScenesFileOutsideTheBuild) {
    // scenes/Workbench.json is not in the build: a developer's test scene.
    ASSERT_TRUE(scenes.loadFirstScene("Workbench"));
    EXPECT_EQ(scenes.GetActiveScene().name, "Workbench");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, -1);
    EXPECT_TRUE(scenes.isScene(*scenes.activeScene(), "Workbench"));
    EXPECT_TRUE(find("Workbench"));
    EXPECT_EQ(errors(), Strings{});

    // The game's own loads by name still take only the build's scenes, and a
    // name that leaves the scenes folder is never read.
    EXPECT_FALSE(scenes.LoadScene("Workbench"));
    // loadFirstScene refuses with the same words as LoadScene, and a refusal leaves the current
    // scene in place, as the last check shows.
    EXPECT_FALSE(scenes.loadFirstScene("../extra/Loose"));
    EXPECT_FALSE(scenes.loadFirstScene("Nope"));
    EXPECT_EQ(errors(),
              (Strings{"scene \"Workbench\" is not in the build", "scene \"../extra/Loose\" is not in the build",
                       "scene \"Nope\" is not in the build"}));
    EXPECT_EQ(scenes.GetActiveScene().name, "Workbench");
}

TEST_F(SceneTest, AsyncLoadHeldBackStaysAtNineTenthsThenCompletes) {
    scenes.loadFirstScene();
    ctx.dontDestroyOnLoad(*find("Music"));
    auto op = scenes.LoadSceneAsync("Second");
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.f);
    frame();
    EXPECT_EQ(op->progress(), 0.9) << "read at the end of the frame of the request";
    // As a float, 0.9 is about 0.89999998, which is less than the double 0.9. A progress returned
    // as float would therefore fail the second comparison, and a game waiting for 0.9 would never
    // go on.
    EXPECT_TRUE(op->progress() >= 0.9f && op->progress() >= 0.9) << "ready reads as at least 0.9, float or double";
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_LE(op->progress(), 0.9);
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_EQ(scenes.GetActiveScene().name, "First");
    EXPECT_FALSE(find("Board")) << "nothing of the held-back scene exists yet";

    // A plain load does not wait behind a held-back one.
    scenes.LoadScene("Nested");
    // The held-back operation outlives this change of scene and keeps what it has read.
    frame();
    EXPECT_EQ(scenes.GetActiveScene().name, "Nested");
    EXPECT_FALSE(op->isDone());

    op->allowSceneActivation = true;
    // One frame is enough now, because the file was read long ago and only the activation is left.
    // It replaces Nested, so World goes.
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(scenes.GetActiveScene().name, "Second");
    EXPECT_TRUE(find("Board"));
    EXPECT_FALSE(find("World"));
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(SceneTest, AsyncLoadsAllowedFromTheStartCompleteInOrder) {
    scenes.loadFirstScene();
    auto second = scenes.LoadSceneAsync("Second");
    auto order = scenes.LoadSceneAsync(5);
    // The first frame end reads both files and the second activates both. Second is created and
    // then replaced by Order within that same frame end, so its operation is done although its
    // Board is already gone.
    frame();
    EXPECT_EQ(second->progress(), 0.9);
    EXPECT_FALSE(second->isDone());
    frame();
    EXPECT_TRUE(second->isDone());
    EXPECT_TRUE(order->isDone()) << "both were read; both activate at the next end of frame, in order";
    EXPECT_EQ(scenes.GetActiveScene().name, "Order");
    EXPECT_FALSE(find("Board"));
}

} // namespace
} // namespace gw::test
