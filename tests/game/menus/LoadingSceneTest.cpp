// The loading scene: at least 9 s of fill whatever the load's speed, the
// switch 0.2 s after both are done behind the black image, time restored on
// entry, and a level scene that cannot be loaded leading back to the menu.
#include "game/menus/LoadingScene.h"
#include "tests/game/RunFixture.h"

#include <fstream>

namespace gw::test {
namespace {

namespace fs = std::filesystem;

struct LoadingSceneTest : RunFixture {
    LoadingScene& loader() { return *component<LoadingScene>("Loader"); }
};

TEST_F(LoadingSceneTest, AQuickLoadStillWaitsForTheNineSecondFillThenSwitchesBehindBlack) {
    startRun("Gameplay");
    frames(1);
    ctx->time().timeScale = 0; // left from a completed level
    scenes().LoadScene("LoadingScene");
    frames(2);
    EXPECT_EQ(ctx->time().timeScale, 1);
    frames(1);
    ASSERT_TRUE(loader().async) << "requested once the fill is back at 0";
    frames(4); // the poll runs on later frames
    EXPECT_EQ(loader().async->progress(), 0.9) << "read at once, held back";
    EXPECT_EQ(loader().Image->fillAmount, 1) << "the real progress is done";
    EXPECT_TRUE(loader().allow2);
    seconds(4.5);
    EXPECT_NEAR(loader().fill->fillAmount, 0.5, 0.02) << "the timed fill runs 9 s";
    seconds(4.4);
    EXPECT_EQ(activeScene(), "LoadingScene");
    EXPECT_FALSE(active("Canvas/BlackImage"));
    seconds(0.15);
    EXPECT_TRUE(active("Canvas/BlackImage")) << "black just before the switch";
    EXPECT_EQ(activeScene(), "LoadingScene");
    seconds(0.25);
    EXPECT_EQ(activeScene(), "Gameplay") << "about 9.2 s after the start";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(LoadingSceneTest, ALevelSceneThatCannotBeLoadedLeadsBackToTheMenu) {
    for (const std::string level : {"Nowhere", "Broken"}) {
        const fs::path broken = fs::temp_directory_path() / ("gw-broken-" + std::to_string(::getpid()) + ".json");
        std::ofstream(broken) << "{ \"objects\": [ { \"name\": ";
        startRun("MainMenu");
        frames(1);
        scenes().LoadScene("LoadingScene");
        frames(1);
        loader().level = level == "Broken" ? broken.string() : level;
        log.take();
        seconds(1);
        EXPECT_EQ(activeScene(), "MainMenu") << level;
        EXPECT_FALSE(errors().empty()) << level;
        fs::remove(broken);
    }
}

} // namespace
} // namespace gw::test
