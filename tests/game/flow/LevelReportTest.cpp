// The HUD's count beside the progress bar, and the level-complete panel on the
// real gameplay scene: what the player did
// (the time, the stages), the stars typed in while the game stands still, the
// task buttons gone from under it, and level 10's finale in place of the
// panel's empty next slot.
#include "game/flow/GameManager.h"
#include "game/tasks/GenericCounter.h"
#include "platform/character/FollowCamera.h"
#include "tests/game/RunFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gw::test {
namespace {

// WCAG's relative luminance and contrast ratio of two opaque colours.
double luminance(const Color& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const Color& a, const Color& b) {
    double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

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

TEST_F(LevelReportTest, TheHudCountsTheLevelsStepsBesideItsBarAndNeverPastTheTotal) {
    play(1);
    EXPECT_EQ(text("Levels/Level1/HUD/Count"), "0/4");
    auto* counter = component<GenericCounter>("Levels/Level1/Counter");
    counter->doit();
    counter->doit();
    frames(1);
    EXPECT_EQ(text("Levels/Level1/HUD/Count"), "2/4");
    EXPECT_FLOAT_EQ(component<Image>("Levels/Level1/HUD/Progress")->fillAmount, 0.5f);
    for (int i = 0; i < 3; ++i) counter->doit();
    EXPECT_EQ(text("Levels/Level1/HUD/Count"), "4/4");
}

// Every task and choice button of the ten levels reads at WCAG AA: its label
// against the button's colour (the image's colour tinted by the button's
// normal colour) has a contrast of at least 4.5:1.
TEST_F(LevelReportTest, EveryLevelsButtonsReadAtAContrastOfAtLeastFourAndAHalf) {
    play(1);
    int checked = 0;
    for (int level = 1; level <= 10; ++level) {
        GameObject* hud = find("Levels/Level" + std::to_string(level) + "/HUD");
        ASSERT_TRUE(hud);
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            auto* button = o.getComponent<Button>();
            auto* image = o.getComponent<Image>();
            GameObject* label = nullptr;
            for (auto& child : o.children())
                if (child->name == "Label") label = child.get();
            if (button && image && label && label->getComponent<Text>()) {
                Color back{image->color.r * button->normalColor.r, image->color.g * button->normalColor.g,
                           image->color.b * button->normalColor.b, 1};
                EXPECT_GE(contrast(back, label->getComponent<Text>()->color), 4.5) << o.path();
                ++checked;
            }
            for (auto& child : o.children()) visit(*child);
        };
        visit(*hud);
    }
    EXPECT_GE(checked, 20);
}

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
