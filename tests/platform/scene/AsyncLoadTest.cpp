// Asynchronous loads read on a worker thread, their result handed over to the
// frame loop; a broken file fails the load instead of activating an empty
// scene; and the guarded plain loads of the game's scene flow never land on
// an empty scene.
#include "SceneTestComponents.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace gw::test {
namespace {

namespace fs = std::filesystem;

struct AsyncLoadTest : SceneTest {
    fs::path broken = fs::temp_directory_path() / ("gw-async-broken-" + std::to_string(::getpid()) + ".json");
    void SetUp() override { std::ofstream(broken) << "{ \"objects\": [ { \"name\": \"Half\""; }
    void TearDown() override { fs::remove(broken); }
};

// Without waiting for workers (a windowed run), frames go on while the file
// is read; the result arrives through the hand-over at the start of a frame.
TEST_F(AsyncLoadTest, AWorkerReadsTheSceneAndTheHandOverBringsItBack) {
    scenes.loadFirstScene("First");
    scenes.waitForWorkers = false;
    auto op = scenes.LoadSceneAsync("Order");
    op->allowSceneActivation = false;
    for (int i = 0; i < 500 && op->progress() < 0.9; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(op->progress(), 0.9);
    EXPECT_EQ(scenes.GetActiveScene().name, "First") << "held back";
    op->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes.GetActiveScene().name, "Order");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(AsyncLoadTest, ABrokenFileFailsTheLoadAndTheSceneStays) {
    scenes.loadFirstScene("First");
    auto op = scenes.LoadSceneAsync(broken.string());
    frame();
    frame();
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 0.9);
    EXPECT_EQ(scenes.GetActiveScene().name, "First");
    ASSERT_EQ(errors().size(), 1u);
    auto next = scenes.LoadSceneAsync("Order");
    frame();
    frame();
    EXPECT_TRUE(next->isDone()) << "a failed load does not hold up the next";
}

TEST_F(AsyncLoadTest, GuardedLoadsFallBackOrKeepTheCurrentScene) {
    struct Case {
        std::string target, fallback, landsOn;
        bool requested;
    } cases[] = {
        {"Order", "Nested", "Order", true},          {"Nope", "Nested", "Nested", true},
        {broken.string(), "Nested", "Nested", true}, {broken.string(), "", "First", true},
        {broken.string(), "Nope", "First", true},    {"Nope", "", "First", false},
    };
    for (const Case& c : cases) {
        scenes.loadFirstScene("First");
        errors();
        EXPECT_EQ(scenes.LoadSceneOr(c.target, c.fallback), c.requested) << c.target << " / " << c.fallback;
        frame();
        EXPECT_EQ(scenes.GetActiveScene().name, c.landsOn) << c.target << " / " << c.fallback;
        EXPECT_EQ(errors().empty(), c.target == "Order") << c.target << " / " << c.fallback;
    }
}

} // namespace
} // namespace gw::test
