// The progress store and the level flow, on the real gameplay scene.
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/settings/TovikSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Plays the level flow on the real Gameplay scene by calling the manager's methods directly and
// stepping the Context one sixtieth of a second at a time. startRun replaces the Context but keeps
// the preferences file, so progress passes from run to run through that file. The tests compare
// the live store with what a second PlayerPrefs reads from the file, which shows that a change was
// really written. Delays are counted in frames, with checks just before and just after the
// expected moment.
struct GameFlowTest : ::testing::Test {
    // The name holds only the process id, so tests in one process share the file; SetUp and
    // TearDown remove it between them.
    std::string prefsFile = (fs::temp_directory_path() / ("gw-flow-" + std::to_string(::getpid()) + ".json")).string();
    Log log;
    // Declared after log, which it uses, so that it is destroyed first.
    std::unique_ptr<Context> ctx;

    void SetUp() override { fs::remove(prefsFile); }
    void TearDown() override {
        // The run ends before the file is removed, so nothing it might still write stays behind.
        ctx.reset();
        fs::remove(prefsFile);
    }
    RunConfig config() {
        RunConfig c;
        c.contentDir = std::string(GW_SOURCE_DIR) + "/content";
        c.contentPath = {std::string(GW_SOURCE_DIR) + "/sdk/content"};
        c.prefsPath = prefsFile;
        return c;
    }
    // A new run of the app on the same preferences file, with the gameplay
    // scene loaded and its first frame played.
    void startRun(int level = 0, int unlock = 0) {
        // The old run ends before the new values are saved, so it cannot write over them.
        ctx.reset();
        // Level 0 leaves the file as it stands, so the run goes on from whatever is stored.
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
    // Looked up at each call, because loading a scene brings a new manager and a kept pointer
    // would be stale. The scene must have one, as the result is not checked for null.
    GameManager& gm() { return *ctx->findObjectOfType<GameManager>(); }
    Preferences& store() { return Preferences::Instance(*ctx); }
    // The path must exist: an object that is missing is not reported as inactive but dereferenced.
    bool active(const std::string& path) { return ctx->findByPath(path)->activeInHierarchy(); }
};

TEST_F(GameFlowTest, FreshStoreHoldsDefaultsAndNoKeysUntilTheFirstSetter) {
    startRun();
    EXPECT_EQ(store().Level(), 1);
    EXPECT_EQ(store().LevelUnlock(), 1);
    EXPECT_EQ(store().Score(), 0);
    // The three reads above gave defaults without storing them.
    EXPECT_TRUE(ctx->get<PlayerPrefs>().all().empty());
    store().setScore(5);
    EXPECT_EQ(PlayerPrefs(prefsFile, log).all().size(), 8u) << "one setter writes and flushes all eight keys";
    store().Reset();
    EXPECT_EQ(store().Score(), 0);
    EXPECT_TRUE(PlayerPrefs(prefsFile, log).all().empty());
}

TEST_F(GameFlowTest, CompletingUnlocksOnlyFromTheHighestUnlockedLevel) {
    // Finishing level 3 with 3 open opens 4, replaying 2 with 4 open leaves 4, and 9 opens 10. At
    // 10 the number stays, as there is no level 11.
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
    // Uses up the first ad break, so a LateAdds found waiting after the next two calls could only
    // come from them.
    frames(1);
    EXPECT_FALSE(gm().IsInvoking("LateAdds")) << "the ad break runs on a next frame at time scale 0";
    gm().LevelComplete();
    gm().GameOver();
    EXPECT_FALSE(gm().IsInvoking("LateAdds")) << "no second ad break";
    EXPECT_EQ(store().LevelUnlock(), 4);
    EXPECT_FALSE(gm().isOver);
    EXPECT_TRUE(active("Canvas/pnGamePlay")) << "completion leaves the play panel as it was";
}

// The completion guard outlives the scene; the next level's manager clears it
// when it starts, so the next level of the same run can complete too.
TEST_F(GameFlowTest, TheNextLevelInTheSameRunCompletesAgain) {
    startRun(3, 3);
    gm().LevelComplete();
    store().setLevel(4);
    ctx->get<SceneManager>().LoadScene("Gameplay");
    // Gives the requested load time to happen and the new manager time to start; from here gm()
    // finds that new one.
    frames(2);
    EXPECT_TRUE(active("Levels/Level4"));
    EXPECT_EQ(ctx->time().timeScale, 1) << "the new manager restores time";
    gm().LevelComplete();
    EXPECT_TRUE(active("Canvas/pnLevelComplete"));
    // Level 4 was the highest open after the first completion, so finishing it opens 5.
    EXPECT_EQ(store().LevelUnlock(), 5);
}

TEST_F(GameFlowTest, GameOverBlocksALaterCompletion) {
    startRun(3, 3);
    gm().LevelCompleteDelay(2);
    // Halfway through the delay of 120 frames. The 120 frames after the game over go well past the
    // moment at which the completion was due.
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
    // 119 frames are about 1.98 seconds and 121 are about 2.02, so the check allows a frame of
    // rounding around the 2 seconds.
    frames(119);
    EXPECT_FALSE(active("Canvas/pnLevelComplete"));
    frames(2);
    EXPECT_TRUE(active("Canvas/pnLevelComplete"));
}

TEST_F(GameFlowTest, NextAdvancesTheLevelButNeverPastTheLast) {
    startRun(4, 6);
    gm().btn_Next();
    EXPECT_EQ(store().Level(), 5);
    // Starts again with the last level stored, where a further step would give 11.
    startRun(10, 10);
    gm().btn_Next();
    EXPECT_EQ(store().Level(), 10);
}

TEST_F(GameFlowTest, MainMenuRestoresTimeAndLeavesHalfASecondLater) {
    startRun();
    // Pausing first gives btn_MainMenu a stopped clock to restore; the half second before leaving
    // is then counted in running time.
    gm().btn_pause();
    gm().btn_MainMenu();
    EXPECT_EQ(ctx->time().timeScale, 1);
    log.take();
    // 29 frames are about 0.48 seconds, still short of the half second; the two after them pass
    // it.
    frames(29);
    EXPECT_TRUE(log.take().empty());
    frames(2);
    EXPECT_EQ(ctx->get<SceneManager>().GetActiveScene().name, "MainMenu");
    for (auto& line : log.take()) EXPECT_FALSE(line.error) << line.text;
}

TEST_F(GameFlowTest, TestLevelForcesItsLevelAndStoresIt) {
    // This run only serves to store level 2 with 5 open; the next one reads them from the file.
    startRun(2, 5);
    ctx.reset();
    ctx = std::make_unique<Context>(config(), log);
    // Loaded without startRun, which would play a frame at once. The test fields must be set
    // before the first frame, when the level is chosen.
    ASSERT_TRUE(ctx->get<SceneManager>().loadFirstScene("Gameplay"));
    auto* lm = ctx->findObjectOfType<LevelManager>();
    lm->testLevel = true;
    lm->testLevelNum = 4;
    frames(1);
    EXPECT_TRUE(active("Levels/Level4"));
    EXPECT_FALSE(active("Levels/Level2"));
    // The forced level replaces the stored 2 and is not just shown for this run.
    EXPECT_EQ(store().Level(), 4);
}

TEST_F(GameFlowTest, FreezeAndReleaseSetTheConstraints) {
    startRun();
    auto holder = ctx->newObject("Crate");
    auto* body = holder->addComponent<Rigidbody>();
    // Ownership of the object moves to the context, while body goes on pointing at the same
    // component.
    ctx->attach(std::move(holder), nullptr, nullptr);
    gm().freezeRigidbody(body);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    gm().releaseRigidbody(body);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
}

// The ad hooks, against a mediator with a banner and manual ad networks: the
// ad break of a pause or a game over runs on the next frame although time
// stands still (the interstitial of sequence 1, then the banner), and resume
// hides the banner at once.
TEST_F(GameFlowTest, PauseAndGameOverOpenTheAdBreakAndResumeHidesTheBanner) {
    TovikSettings settings;
    settings.ads = AdsMode::Manual;
    settings.studioUrl = "http://127.0.0.1:9"; // nothing listens: the promotion feed fails quietly
    RunConfig c = config();
    // The app settings must be in the config before the Context is built from it, which is why
    // this test does not use startRun.
    fillAppSettings(settings, c.app);
    ctx = std::make_unique<Context>(c, log);
    installSettings(*ctx, settings);
    ASSERT_TRUE(ctx->get<SceneManager>().loadFirstScene("Gameplay"));
    auto holder = ctx->newObject("Tovik");
    // Kept inactive until the banner flag and the sequences are filled in, so that the sdk starts
    // with them in place.
    holder->SetActive(false);
    GameObject* tovik = ctx->attach(std::move(holder), nullptr, ctx->activeScene());
    auto* sdk = tovik->addComponent<TovikSdk>();
    sdk->admobBanner = true;
    AdSequence admobOnly;
    admobOnly.adSequence = {AdNetwork::ADMOBINTERSTITIAL};
    admobOnly.skipFirst = false;
    sdk->adSequences = {admobOnly, admobOnly};
    tovik->SetActive(true);
    frames(1);
    ASSERT_NE(TovikSdk::Instance(*ctx), nullptr);
    // Throws away the calls made while starting up, so the later looks see only what the buttons
    // cause.
    takeAdCalls(*ctx);
    std::string why;
    // With manual networks a load finishes only when told to; without this no interstitial would
    // be ready for the pause.
    ASSERT_TRUE(runAdCommand(*ctx, {"admob", "interstitial", "loaded"}, why)) << why;
    frames(1);

    // The Show and Hide calls since the last look, without their unit ids.
    auto shows = [&] {
        std::vector<std::string> out;
        for (auto& line : takeAdCalls(*ctx)) {
            std::istringstream words(line);
            std::string adcall, network, format, call;
            // Takes the first four words, such as "adcall: admob banner Show", and leaves the rest
            // of the line unread.
            words >> adcall >> network >> format >> call;
            if (call == "Show" || call == "Hide") out.push_back(adcall + " " + network + " " + format + " " + call);
        }
        return out;
    };
    gm().btn_pause();
    EXPECT_TRUE(shows().empty()) << "the ad break waits for a next frame";
    frames(1);
    EXPECT_EQ(shows(), (std::vector<std::string>{"adcall: admob interstitial Show", "adcall: admob banner Show"}));
    gm().btn_resume();
    EXPECT_EQ(shows(), std::vector<std::string>{"adcall: admob banner Hide"});
    gm().GameOver();
    frames(1);
    // Kept in a variable because looking empties the record, and a second look would find nothing.
    auto afterGameOver = shows();
    ASSERT_FALSE(afterGameOver.empty());
    // Only the last call is checked: the banner must end up shown, whatever came before it.
    EXPECT_EQ(afterGameOver.back(), "adcall: admob banner Show");
}

} // namespace
} // namespace gw
