// The progress store and the level flow, on the real gameplay scene.
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace gw {
namespace {

namespace fs = std::filesystem;

struct GameFlowTest : ::testing::Test {
    std::string prefsFile = (fs::temp_directory_path() / ("gw-flow-" + std::to_string(::getpid()) + ".json")).string();
    Log log;
    std::unique_ptr<Context> ctx;

    void SetUp() override { fs::remove(prefsFile); }
    void TearDown() override {
        ctx.reset();
        fs::remove(prefsFile);
    }
    RunConfig config() {
        RunConfig c;
        c.contentDir = std::string(GW_SOURCE_DIR) + "/content";
        c.prefsPath = prefsFile;
        return c;
    }
    // A new run of the app on the same preferences file, with the gameplay
    // scene loaded and its first frame played.
    void startRun(int level = 0, int unlock = 0) {
        ctx.reset();
        if (level) {
            PlayerPrefs prefs(prefsFile, log);
            prefs.SetInt("level", level);
            prefs.SetInt("levelUnlock", unlock);
            prefs.Save();
        }
        ctx = std::make_unique<Context>(config(), log);
        ASSERT_TRUE(ctx->get<SceneManager>().loadFirstScene("Gameplay"));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ctx->frame(1.0 / 60);
    }
    GameManager& gm() { return *ctx->findObjectOfType<GameManager>(); }
    Preferences& store() { return Preferences::Instance(*ctx); }
    bool active(const std::string& path) { return ctx->findByPath(path)->activeInHierarchy(); }
};

TEST_F(GameFlowTest, FreshStoreHoldsDefaultsAndNoKeysUntilTheFirstSetter) {
    startRun();
    EXPECT_EQ(store().Level(), 1);
    EXPECT_EQ(store().LevelUnlock(), 1);
    EXPECT_EQ(store().Score(), 0);
    EXPECT_TRUE(ctx->get<PlayerPrefs>().all().empty());
    store().setScore(5);
    EXPECT_EQ(PlayerPrefs(prefsFile, log).all().size(), 8u) << "one setter writes and flushes all eight keys";
    store().Reset();
    EXPECT_EQ(store().Score(), 0);
    EXPECT_TRUE(PlayerPrefs(prefsFile, log).all().empty());
}

TEST_F(GameFlowTest, CompletingUnlocksOnlyFromTheHighestUnlockedLevel) {
    struct Case {
        int level, unlock, expected;
    } cases[] = {{3, 3, 4}, {2, 4, 4}, {10, 10, 10}, {9, 9, 10}};
    for (const Case& c : cases) {
        startRun(c.level, c.unlock);
        gm().LevelComplete();
        EXPECT_EQ(store().LevelUnlock(), c.expected) << "level " << c.level << " unlock " << c.unlock;
        EXPECT_EQ(PlayerPrefs(prefsFile, log).GetInt("levelUnlock"), c.expected) << "persisted at once";
    }
}

TEST_F(GameFlowTest, ASecondCompletionAndAGameOverAfterItChangeNothing) {
    startRun(3, 3);
    gm().LevelComplete();
    EXPECT_EQ(ctx->time().timeScale, 0);
    EXPECT_TRUE(gm().IsInvoking("LateAdds"));
    frames(1);
    EXPECT_FALSE(gm().IsInvoking("LateAdds")) << "the ad break runs on a next frame at time scale 0";
    gm().LevelComplete();
    gm().GameOver();
    EXPECT_FALSE(gm().IsInvoking("LateAdds")) << "no second ad break";
    EXPECT_EQ(store().LevelUnlock(), 4);
    EXPECT_FALSE(gm().isOver);
    EXPECT_TRUE(active("Canvas/pnGamePlay")) << "completion leaves the play panel as it was";
}

TEST_F(GameFlowTest, GameOverBlocksALaterCompletion) {
    startRun(3, 3);
    gm().LevelCompleteDelay(2);
    frames(60);
    gm().GameOver();
    frames(120);
    EXPECT_TRUE(active("Canvas/pnGameOver"));
    EXPECT_FALSE(active("Canvas/pnGamePlay"));
    EXPECT_FALSE(active("Canvas/pnLevelComplete"));
    EXPECT_EQ(store().LevelUnlock(), 3);
}

TEST_F(GameFlowTest, DelayedCompletionWaitsForScaledTime) {
    startRun();
    gm().LevelCompleteDelay(2);
    frames(119);
    EXPECT_FALSE(active("Canvas/pnLevelComplete"));
    frames(2);
    EXPECT_TRUE(active("Canvas/pnLevelComplete"));
}

TEST_F(GameFlowTest, NextAdvancesTheLevelButNeverPastTheLast) {
    startRun(4, 6);
    gm().btn_Next();
    EXPECT_EQ(store().Level(), 5);
    startRun(10, 10);
    gm().btn_Next();
    EXPECT_EQ(store().Level(), 10);
}

TEST_F(GameFlowTest, MainMenuRestoresTimeAndLeavesHalfASecondLater) {
    startRun();
    gm().btn_pause();
    gm().btn_MainMenu();
    EXPECT_EQ(ctx->time().timeScale, 1);
    log.take();
    frames(29);
    EXPECT_TRUE(log.take().empty());
    frames(2);
    // The menu scene is not part of this build yet: the load is refused with an error line.
    auto lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find("MainMenu"), std::string::npos) << lines[0].text;
}

TEST_F(GameFlowTest, TestLevelForcesItsLevelAndStoresIt) {
    startRun(2, 5);
    ctx.reset();
    ctx = std::make_unique<Context>(config(), log);
    ASSERT_TRUE(ctx->get<SceneManager>().loadFirstScene("Gameplay"));
    auto* lm = ctx->findObjectOfType<LevelManager>();
    lm->testLevel = true;
    lm->testLevelNum = 4;
    frames(1);
    EXPECT_TRUE(active("Levels/Level4"));
    EXPECT_FALSE(active("Levels/Level2"));
    EXPECT_EQ(store().Level(), 4);
}

TEST_F(GameFlowTest, FreezeAndReleaseSetTheConstraints) {
    startRun();
    auto holder = ctx->newObject("Crate");
    auto* body = holder->addComponent<Rigidbody>();
    ctx->attach(std::move(holder), nullptr, nullptr);
    gm().freezeRigidbody(body);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    gm().releaseRigidbody(body);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
}

} // namespace
} // namespace gw
