// The main menu: every button clicks, the panels switch as the buttons say,
// the store links go to the URL opener and the menu restores time and audio.
#include "game/menus/MainMenuUI.h"
#include "tests/game/RunFixture.h"

#include <functional>

namespace gw::test {
namespace {

// Drives the menu by calling its button handlers directly, then reads back the panels, the click
// source and what the app was asked to do. One case starts in the MainMenu scene, where no
// mediator exists; the other arrives from the Consent scene, which leaves one behind for the store
// links.
struct MainMenuTest : RunFixture {
    MainMenuUI& menu() { return *component<MainMenuUI>("MenuManager"); }
    // A missing click source gives -1, which cannot be mistaken for a source that has not played
    // yet.
    int clicks() { return menu().srcBtnClick ? menu().srcBtnClick->timesStarted() : -1; }
};

TEST_F(MainMenuTest, EveryButtonClicksAndSwitchesItsPanels) {
    startRun("MainMenu");
    frames(1);
    ASSERT_TRUE(menu().srcBtnClick) << "the click source is made on the menu's first frame";
    EXPECT_EQ(menu().srcBtnClick->clip, "") << "the clip is set by the first click";
    // The rows share one menu, so their order matters: Play opens LevelSelection and no later row
    // closes it, which is why levels stays true to the end.
    struct Case {
        const char* name;
        std::function<void()> press;
        bool mainMenu, levels, exitPanel;
    } cases[] = {
        {"Play", [&] { menu().btn_Play(); }, false, true, false},
        {"Exit", [&] { menu().btn_Exit(); }, false, true, true},
        {"Exit_No", [&] { menu().btn_Exit_No(); }, true, true, false},
        {"rate_Later", [&] { menu().btn_rate_Later(); }, true, true, false},
        {"help_Back", [&] { menu().btn_help_Back(); }, true, true, false},
        {"rate_Now", [&] { menu().btn_rate_Now(); }, true, true, false},
        {"More_Fun", [&] { menu().btn_More_Fun(); }, true, true, false},
        {"Exit_Yes", [&] { menu().btn_Exit_Yes(); }, true, true, false},
    };
    for (const Case& c : cases) {
        const int before = clicks();
        c.press();
        EXPECT_EQ(clicks(), before + 1) << c.name << " plays the click";
        EXPECT_EQ(menu().srcBtnClick->clip, "click") << c.name;
        EXPECT_EQ(active("Canvas/MainMenu"), c.mainMenu) << c.name;
        EXPECT_EQ(active("Canvas/LevelSelection"), c.levels) << c.name;
        EXPECT_EQ(active("Canvas/exit_Panel"), c.exitPanel) << c.name;
    }
    EXPECT_TRUE(ctx->app().quitRequested()) << "Exit_Yes quits";
    EXPECT_EQ(ctx->app().takeOpenedUrls().size(), 0u) << "no mediator here: no store link to open";
    // The two lines come from the rate_Now and More_Fun rows.
    EXPECT_EQ(errors().size(), 2u) << "each missing store link is one error line";
}

TEST_F(MainMenuTest, StoreLinksComeFromTheMediatorAndTheMenuRestoresTimeAndAudio) {
    startRun("Consent"); // carries the mediator, which stays across loads
    frames(1);
    // Time and audio are stopped before the load, so the checks below pass only if entering the
    // menu resets both.
    ctx->time().timeScale = 0;
    ctx->statics<AudioListener>().pause = true;
    scenes().LoadScene("MainMenu");
    frames(2);
    EXPECT_EQ(ctx->time().timeScale, 1);
    EXPECT_FALSE(ctx->statics<AudioListener>().pause);
    menu().btn_More_Fun();
    menu().btn_rate_Now();
    auto urls = ctx->app().takeOpenedUrls();
    // Stops here on a wrong count, before the indexing below; the links are in press order,
    // More_Fun first.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find("play.google.com"), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find("com.groundwork.construction"), std::string::npos) << urls[1];
    EXPECT_TRUE(active("Canvas/MainMenu"));
}

} // namespace
} // namespace gw::test
