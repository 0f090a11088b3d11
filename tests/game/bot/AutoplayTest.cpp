// The bot on the real levels (each from a fresh profile, and all ten in a row)
// and on a small yard whose level designer made the mistakes a bot must name.
#include "../RunFixture.h"

#include "game/bot/Autoplay.h"
#include "game/flow/GameManager.h"
#include "game/tasks/GenericCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"

#include <gmock/gmock.h>

#include <cmath>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct AutoplayTest : RunFixture {
    // The bot plays until it stops; frames of 1/60 s.
    Autoplay::Result play(double bound = 300) {
        Autoplay::Settings settings;
        settings.timeBound = bound;
        Autoplay bot(*ctx, settings);
        while (true) {
            if (auto result = bot.tick()) return *result;
            ctx->frame(1.0 / 60);
        }
    }
    int pref(const std::string& key) { return ctx->get<PlayerPrefs>().GetInt(key); }
    void yard(int level) {
        setPref("level", level);
        setPref("levelUnlock", level);
        startRun(std::string(GW_SOURCE_DIR) + "/tests/fixtures/bot/yard.json");
        frames(2);
    }
};

struct EveryLevel : AutoplayTest, ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, TheBotCompletesItFromAFreshProfile) {
    int level = GetParam();
    if (level > 1) { // chosen in the level selection, as a player with the level unlocked would
        setPref("level", level);
        setPref("levelUnlock", level);
    }
    startRun("Gameplay");
    Autoplay::Result result = play();
    EXPECT_TRUE(result.complete) << result.text();
    EXPECT_EQ(result.level, level);
    EXPECT_EQ(pref("levelUnlock"), std::min(level + 1, 10));
    EXPECT_THAT(errors(), ::testing::IsEmpty()) << "a level plays through without an error line";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 11));

TEST_F(AutoplayTest, TenLevelsInARowLeaveTheTopLevelUnlocked) {
    startRun("Gameplay");
    for (int level = 1; level <= 10; ++level) {
        Autoplay::Result result = play();
        ASSERT_TRUE(result.complete) << result.text();
        ASSERT_EQ(result.level, level);
        auto* gm = ctx->findObjectOfType<GameManager>();
        GameObject* next = gm->nextButton.get();
        if (level == 10) {
            EXPECT_FALSE(next->activeInHierarchy()) << "the last level offers no next level";
            break;
        }
        ASSERT_TRUE(next->getComponent<Button>()->press());
        frames(1); // the press leaves the gameplay scene for the loading scene
    }
    EXPECT_EQ(pref("levelUnlock"), 10);
    EXPECT_EQ(pref("level"), 10);
}

// From the first screen a fresh player meets: the consent is accepted, the
// splash passes, play and the only open level are pressed, level 1 is played.
// With levels open, the highest of them is the one chosen.
TEST_F(AutoplayTest, FromTheConsentScreenTheBotChoosesTheHighestOpenLevel) {
    for (int unlocked : {1, 3}) {
        SCOPED_TRACE(unlocked);
        SetUp();
        setPref("levelUnlock", unlocked);
        startRun();
        Autoplay::Result result = play();
        EXPECT_TRUE(result.complete) << result.text();
        EXPECT_EQ(result.level, unlocked);
        EXPECT_EQ(pref("PolicyAgreed"), 1);
        EXPECT_THAT(errors(), ::testing::IsEmpty());
        TearDown();
    }
}

TEST_F(AutoplayTest, WalkingIntoTheOpenPitOfLevel5ShowsTheGameOverPanel) {
    setPref("level", 5);
    setPref("levelUnlock", 5);
    startRun("Gameplay");
    frames(2);
    GameObject* player = find("Levels/Level5/Player");
    GameObject* pit = find("Levels/Level5/OpenPit");
    ASSERT_TRUE(player && pit);
    // Straight at the pit, with the movement input as the joystick gives it.
    for (int i = 0; i < 60 * 10 && !active("Canvas/pnGameOver"); ++i) {
        Vec3 d = pit->transform().position() - player->transform().position();
        float length = std::hypot(d.x, d.z);
        ctx->get<Input>().move = {d.x / length, d.z / length};
        frames(1);
    }
    EXPECT_TRUE(active("Canvas/pnGameOver"));
    EXPECT_FALSE(active("Canvas/pnGamePlay"));
    EXPECT_EQ(play().text(), "stuck 5: game over");
    EXPECT_EQ(pref("levelUnlock"), 5);
}

TEST_F(AutoplayTest, TheYardAsBuiltCompletes) {
    yard(1);
    Autoplay::Result result = play(60);
    EXPECT_TRUE(result.complete) << result.text();
}

// A level designer's mistakes: the bot names what it sees, the game writes an
// error line where it meets one, and the game goes on (a pause still pauses).
TEST_F(AutoplayTest, MistakesInALevelLeaveTheBotStuckWithTheReasonAndTheGamePlayable) {
    struct Case {
        const char* what;
        int level;
        std::function<void(AutoplayTest&)> spoil;
        const char* why;
        const char* errorLine; // an error line the game writes, or ""
    };
    std::vector<Case> cases = {
        {"a level root missing from the scene", 2, [](AutoplayTest&) {}, "stuck 2: level 2 has no root in the scene",
         "Levels[1] is not set"},
        {"a level without its worker", 3, [](AutoplayTest&) {}, "stuck 3: level 3 shows no character tagged Player",
         ""},
        {"a counter total no work can reach", 1,
         [](AutoplayTest& t) { t.component<GenericCounter>("Levels/Level1/Counter")->total = 3; },
         "stuck 1: nothing to do: no marker or button is shown", ""},
        {"a work button bound to nothing", 1,
         [](AutoplayTest& t) { t.component<Button>("Levels/Level1/HUD/btnDig")->onClick = EventList{}; },
         "stuck 1: pressing btnDig 40 times changes nothing on screen", ""},
        {"a reference to a removed object", 1,
         [](AutoplayTest& t) {
             t.ctx->destroy(*t.find("Levels/Level1/Counter"));
             t.frames(1);
         },
         "stuck 1: nothing to do: no marker or button is shown", "GenericCounter.doit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        yard(c.level);
        c.spoil(*this);
        Autoplay::Result result = play(120);
        EXPECT_EQ("stuck " + std::to_string(result.level) + ": " + result.why, c.why);
        std::vector<std::string> lines = errors();
        EXPECT_THAT(lines, Contains("autoplay: " + std::string(c.why))) << "the reason is an error line too";
        if (*c.errorLine) {
            EXPECT_THAT(lines, Contains(HasSubstr(c.errorLine)));
        }
        ASSERT_TRUE(find("Canvas/pnGamePlay/btnPause")->getComponent<Button>()->press());
        frames(1);
        EXPECT_TRUE(active("Canvas/pnPause")) << "the game still answers the player";
        TearDown();
    }
}

} // namespace
} // namespace gw::test
