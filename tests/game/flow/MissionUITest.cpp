// The briefing on the real gameplay scene: page 0 at the start with the HUD
// off, the automatic close 5 s after the latest opening, toggling, staying
// open, other pages, and briefings with too few pages.
#include "game/flow/MissionUI.h"
#include "game/flow/GameManager.h"
#include "game/tasks/onenable.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

struct MissionUITest : RunFixture {
    MissionUI& briefing() { return *ctx->findObjectOfType<MissionUI>(); }
    float panelY() { return component<RectTransform>("Canvas/pnBriefing")->anchoredPosition.y; }
    std::string shown() { return component<Text>("Canvas/pnBriefing/txtMission")->text; }
    bool hud() { return briefing().BIM->renderHUD; }
    void play(int level) {
        setPref("level", level);
        startRun("Gameplay");
        // The scene opens the briefing again on the goal page once the black
        // image has faded (a relay on the HUD's object); these cases look at
        // the briefing's own timing, so that relay is left out.
        component<onenable>("HUD")->setEnabled(false);
        frames(1);
    }
};

TEST_F(MissionUITest, EachLevelOpensOnItsFirstPageAndClosesFiveSecondsLater) {
    play(3);
    EXPECT_TRUE(briefing().active);
    EXPECT_FALSE(hud()) << "the indicators are off while the briefing is open";
    frames(10); // the slide and the reveal take 0.1 s
    EXPECT_EQ(panelY(), 0);
    EXPECT_EQ(shown(), ctx->findObjectOfType<GameManager>()->DText[2].DialogsText[0]);
    seconds(4.7); // 4.9 s after the opening
    EXPECT_TRUE(briefing().active);
    seconds(0.2);
    EXPECT_FALSE(briefing().active);
    frames(1);
    EXPECT_EQ(panelY(), MissionUI::hiddenY);
    EXPECT_TRUE(hud());
    EXPECT_TRUE(active("Canvas/pnBriefing")) << "the panel only moves out of view";
}

TEST_F(MissionUITest, TheCloseCountsFromTheLatestOpeningAndCanBeTurnedOff) {
    play(1);
    seconds(3);
    briefing().btnOpenBriefing(); // toggles it closed
    EXPECT_FALSE(briefing().active);
    briefing().btnOpenBriefing();
    seconds(4.5);
    EXPECT_TRUE(briefing().active) << "7.5 s after the start, 4.5 s after the last opening";
    seconds(0.6);
    EXPECT_FALSE(briefing().active);

    briefing().btnCloseBriefing();
    EXPECT_FALSE(briefing().active) << "turning the close off does not close";
    briefing().btnOpenBriefing();
    seconds(8);
    EXPECT_TRUE(briefing().active) << "stays until toggled";
}

TEST_F(MissionUITest, APageChosenWhileClosedShowsAtTheNextOpening) {
    play(5);
    briefing().close();
    briefing().setcurrentvalue(1);
    briefing().btnOpenBriefing();
    frames(10);
    EXPECT_EQ(shown(), ctx->findObjectOfType<GameManager>()->DText[4].DialogsText[1]);
}

TEST_F(MissionUITest, EveryLevelHasABriefing) {
    for (int level = 1; level <= 10; ++level) {
        play(level);
        frames(10);
        EXPECT_FALSE(shown().empty()) << "level " << level;
        EXPECT_EQ(errors(), std::vector<std::string>{}) << "level " << level;
    }
}

// A briefing with fewer pages than levels (or a page index past the pages)
// shows no text after one error line, and opens and closes as ever.
TEST_F(MissionUITest, MissingPagesAreAnErrorLineAndTheBriefingStillWorks) {
    play(2);
    auto& gm = *ctx->findObjectOfType<GameManager>();
    gm.DText.resize(1);
    errors();
    briefing().close();
    briefing().btnOpenBriefing();
    frames(10);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(errors().size(), 1u);
    briefing().close();
    gm.DText.resize(2);
    briefing().setcurrentvalue(3);
    briefing().btnOpenBriefing();
    EXPECT_EQ(errors().size(), 1u);
    seconds(5.1);
    EXPECT_FALSE(briefing().active);
}

TEST_F(MissionUITest, LateLevelCompleteCompletesTheLevel) {
    play(1);
    briefing().latelevelComplete();
    EXPECT_TRUE(active("Canvas/pnLevelComplete"));
}

} // namespace
} // namespace gw::test
