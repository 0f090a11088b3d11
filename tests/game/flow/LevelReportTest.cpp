// The level-complete panel on the real gameplay scene: what the player did
// (the time, the stages), the stars typed in while the game stands still, the
// task buttons gone from under it, and level 10's finale in place of the
// panel's empty next slot.
#include "game/flow/GameManager.h"
#include "platform/character/FollowCamera.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

struct LevelReportTest : RunFixture {
    void play(int level) {
        setPref("level", level);
        setPref("levelUnlock", level);
        startRun("Gameplay");
        frames(1);
    }
    std::string text(const std::string& path) { return component<Text>(path)->text; }
    void complete() { ctx->findObjectOfType<GameManager>()->LevelComplete(); }
};

TEST_F(LevelReportTest, ThePanelShowsTheTimeAndTheStagesAndTypesItsStarsIn) {
    play(4);
    seconds(20);
    find("Levels/Level4/HUD/btnBuild")->SetActive(true); // a task button up when the level completes
    complete();
    frames(1);
    EXPECT_EQ(text("Canvas/pnLevelComplete/Summary"), "Time 0:20     1 stage done");
    EXPECT_NE(text("Canvas/pnLevelComplete/Stars"), "★   ★   ★") << "typed in, not there at once";
    seconds(1); // unscaled: the game stands still at time scale 0
    EXPECT_EQ(text("Canvas/pnLevelComplete/Stars"), "★   ★   ★");
    EXPECT_FALSE(active("Levels/Level4/HUD")) << "no task button over the panel";
    EXPECT_TRUE(active("Canvas/pnLevelComplete/btnNext"));
    EXPECT_FALSE(active("Canvas/pnLevelComplete/Finale"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(LevelReportTest, LevelTenEndsWithTheFinishedHouseAndAClosingCard) {
    play(10);
    seconds(65);
    complete();
    frames(2);
    EXPECT_TRUE(active("Canvas/pnLevelComplete/Finale"));
    for (const char* gone : {"Backdrop", "Dialog", "Title", "btnNext", "btnReplay", "btnMainMenu"})
        EXPECT_FALSE(active(std::string("Canvas/pnLevelComplete/") + gone)) << gone;
    EXPECT_EQ(text("Canvas/pnLevelComplete/Finale/Summary"), "Time 1:05     8 stages done");
    EXPECT_TRUE(component<FollowCamera>("Levels/Level10/Camera")->fixedView) << "the camera shows the house";
    EXPECT_FALSE(active("CharacterControlls"));
    EXPECT_TRUE(errors().empty());
    // Its buttons lead on as the panel's do.
    ASSERT_TRUE(component<Button>("Canvas/pnLevelComplete/Finale/btnMainMenu")->press());
    seconds(1);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_TRUE(errors().empty()) << "leaving the scene finds every panel's relay target";
}

} // namespace
} // namespace gw::test
