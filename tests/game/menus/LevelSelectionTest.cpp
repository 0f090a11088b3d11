// The level selection: locks and finished marks from the stored progress
// (repaired when out of range), choosing a level, refusing a level that does
// not exist, and back.
#include "game/menus/LevelSelection.h"
#include "game/flow/Preferences.h"
#include "game/menus/MainMenuUI.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

struct LevelSelectionTest : RunFixture {
    LevelSelection& panel() { return *component<LevelSelection>("Canvas/LevelSelection"); }
    // "o" for an open level, "x" for a locked one (button off and lock shown).
    std::string lockRow() {
        std::string row;
        for (int i = 1; i <= 10; ++i) {
            std::string path = "Canvas/LevelSelection/Grid/Level" + std::to_string(i);
            bool interactable = component<Button>(path)->interactable;
            bool lock = active(path + "/Lock");
            row += interactable && !lock ? "o" : !interactable && lock ? "x" : "?";
        }
        return row;
    }
    // "v" for a level marked finished, "." for one that is not.
    std::string markRow() {
        std::string row;
        for (int i = 1; i <= 10; ++i)
            row += active("Canvas/LevelSelection/Grid/Level" + std::to_string(i) + "/Done") ? "v" : ".";
        return row;
    }
    void openPanel() {
        startRun("MainMenu");
        frames(1);
        component<MainMenuUI>("MenuManager")->btn_Play();
        frames(1);
    }
};

TEST_F(LevelSelectionTest, LocksAndFinishedMarksFollowTheUnlockedLevelAndADamagedOneIsRepaired) {
    struct Case {
        int stored;
        std::string row;
        int repaired;
        bool error;
        std::string marks; // the levels below the highest unlocked one are finished
    } cases[] = {
        {1, "oxxxxxxxxx", 1, false, ".........."},   {3, "oooxxxxxxx", 3, false, "vv........"},
        {10, "oooooooooo", 10, false, "vvvvvvvvv."}, {0, "oxxxxxxxxx", 1, true, ".........."},
        {-7, "oxxxxxxxxx", 1, true, ".........."},   {15, "oooooooooo", 10, true, "vvvvvvvvv."},
    };
    for (const Case& c : cases) {
        setPref("levelUnlock", c.stored);
        openPanel();
        EXPECT_EQ(lockRow(), c.row) << "stored " << c.stored;
        EXPECT_EQ(markRow(), c.marks) << "stored " << c.stored;
        EXPECT_EQ(Preferences::Instance(*ctx).LevelUnlock(), c.repaired) << "stored " << c.stored;
        EXPECT_EQ(errors().size(), c.error ? 1u : 0u) << "stored " << c.stored;
    }
}

TEST_F(LevelSelectionTest, ChoosingStoresTheLevelFirstAndALevelThatDoesNotExistIsRefused) {
    setPref("levelUnlock", 3);
    openPanel();
    ctx->time().timeScale = 0.5f;
    for (int wrong : {0, 11, -1}) {
        panel().btnSelectLevel(wrong);
        EXPECT_EQ(errors().size(), 1u) << wrong;
    }
    // A scene change takes effect on a later frame. Without this one, the check below would pass
    // even if a refused level had asked for the loading scene.
    frames(1);
    EXPECT_EQ(activeScene(), "MainMenu") << "the menu stays usable";
    EXPECT_FALSE(ctx->app().activityIndicatorShown());

    panel().btnSelectLevel(2);
    // Checked before any frame is played, while the menu is still the active scene: the scenes
    // that follow rely on the stored level.
    EXPECT_EQ(Preferences::Instance(*ctx).Level(), 2) << "stored before the loading scene starts";
    // Read from the file through a separate store, so a value held in memory alone would not pass.
    EXPECT_EQ(PlayerPrefs(prefsFile, log).GetInt("level"), 2) << "and persisted";
    EXPECT_TRUE(ctx->app().activityIndicatorShown());
    frames(1);
    EXPECT_EQ(activeScene(), "LoadingScene");
}

TEST_F(LevelSelectionTest, BackClicksAndReturnsToTheMenu) {
    openPanel();
    auto& click = *component<MainMenuUI>("MenuManager")->srcBtnClick;
    // Opening the panel pressed Play, which may have used the same click sound, so the test
    // compares with the count so far, not with zero.
    const int before = click.timesStarted();
    panel().btn_back();
    EXPECT_EQ(click.timesStarted(), before + 1);
    EXPECT_TRUE(active("Canvas/MainMenu"));
    EXPECT_FALSE(active("Canvas/LevelSelection"));
}

} // namespace
} // namespace gw::test
