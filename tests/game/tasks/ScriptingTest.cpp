// Level scripting pieces: trigger reactions and their delayed operations, the
// hazard, relays of lifecycle moments, and the shared progress counters.
#include "TaskTest.h"

#include "game/flow/GameManager.h"
#include "game/tasks/GenericCounter.h"
#include "game/tasks/GenericTriggerEnter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"

#include <gmock/gmock.h>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests act through operations and trigger entries and read the result from the scene or from
// fired(), which hands over the names fired since it was last read. fill() gives the shown part of
// a bar, 0 to 1.
struct ScriptingTest : TaskTest {
    void SetUp() override { load("scripting"); }
    float fill(const std::string& bar) { return the<Image>(bar).fillAmount; }
};

TEST_F(ScriptingTest, TriggerFiresOnEveryEntryOfTheExactTag) {
    enter("Gate", "Lookalike");
    EXPECT_THAT(fired(), IsEmpty()) << "tags match case-sensitively";
    enter("Gate", "Player");
    exit("Gate", "Player");
    enter("Gate", "Player");
    EXPECT_THAT(fired(), ElementsAre("entered", "entered")) << "no latch; leaving does nothing";
}

TEST_F(ScriptingTest, DelayedSwitchesEachLandAfterTheirOwnDelayAndHoldAtTimeScaleZero) {
    // The two calls overlap: off is asked at 0 s and due at 0.5 s, on is asked at 0.25 s and due
    // at 0.75 s. The door is looked at after 0.45, 0.55 and 0.8 s, so a second call that replaced
    // or restarted the first wait would show.
    call("Gate", "GenericTriggerEnter.delayOnOff", false);
    seconds(0.25);
    call("Gate", "GenericTriggerEnter.delayOnOff", true);
    seconds(0.2);
    EXPECT_TRUE(active("Door"));
    seconds(0.1);
    EXPECT_FALSE(active("Door")) << "first call, 0.5 s after it";
    seconds(0.25);
    EXPECT_TRUE(active("Door")) << "second call also takes effect, 0.5 s after its own call";

    // The delay is the one `time` holds at the call.
    call("Gate", "GenericTriggerEnter.delayOnOff", false);
    // Raising the delay after the call does not stretch the wait already running, which still ends
    // after 0.5 s. The next call takes the new value: nothing after 1.5 s, done by 2.05 s.
    the<GenericTriggerEnter>("Gate").time = 2;
    seconds(0.55);
    EXPECT_FALSE(active("Door"));
    call("Gate", "GenericTriggerEnter.delayOnOff", true);
    seconds(1.5);
    EXPECT_FALSE(active("Door"));
    seconds(0.55);
    EXPECT_TRUE(active("Door"));
    the<GenericTriggerEnter>("Gate").time = 0.5f;

    call("Gate", "GenericTriggerEnter.delayOnOff", false);
    // The three seconds at scale 0 count for nothing, and the wait then needs its full 0.5 s once
    // time runs again.
    ctx->time().timeScale = 0;
    seconds(3);
    EXPECT_TRUE(active("Door")) << "scaled wait does not pass while paused";
    ctx->time().timeScale = 1;
    seconds(0.55);
    EXPECT_FALSE(active("Door"));
}

TEST_F(ScriptingTest, PendingSwitchIsAbandonedWhenTheTriggerObjectIsDeactivated) {
    call("Gate", "GenericTriggerEnter.delayOnOff", false);
    at("Gate").SetActive(false);
    seconds(1);
    // Switching the gate on again does not revive the wait. The second after it is twice the
    // delay, so a revived switch would have closed the door.
    at("Gate").SetActive(true);
    seconds(1);
    EXPECT_TRUE(active("Door"));
}

TEST_F(ScriptingTest, ClipsAndPathsPlayAtOnceOrAfterTheDelay) {
    GenericTriggerEnter& gate = the<GenericTriggerEnter>("Gate");
    // The default differs from the name passed below, so the crane moving while the hook rests
    // proves that changeanimation plays its argument.
    gate.defaultName = "Raise";
    call("Gate", "GenericTriggerEnter.changeanimation", "Swing");
    seconds(1);
    EXPECT_NEAR(at("Crane").transform().localEulerAngles.y, 45, 1e-3) << "the named clip, half way through its 2 s";
    EXPECT_FLOAT_EQ(at("Crane/Hook").transform().localPosition.y, 0);

    gate.defaultName = "Swing";
    call("Gate", "GenericTriggerEnter.delayOnOffAn", 0.5);
    seconds(0.25);
    gate.defaultName = "Raise"; // the name is read when the wait ends
    seconds(0.25);
    EXPECT_FLOAT_EQ(at("Crane/Hook").transform().localPosition.y, 0) << "clip Raise starts now";
    seconds(0.5);
    EXPECT_NEAR(at("Crane/Hook").transform().localPosition.y, 1, 1e-3);

    // The path starts after the 0.5 s delay and takes one second, so the cart is read at its
    // start, half way and at its end.
    call("Gate", "GenericTriggerEnter.delayplayDo", 0.5);
    seconds(0.5);
    EXPECT_EQ(at("Cart").transform().localPosition, (Vec3{0, 0, 0}));
    seconds(0.5);
    // Half of the 7 units of the path: 3 along the first leg, 0.5 up the second.
    Vec3 p = at("Cart").transform().localPosition;
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.z, 0.5, 1e-3);
    seconds(0.5);
    EXPECT_EQ(at("Cart").transform().localPosition, (Vec3{3, 0, 4}));
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(ScriptingTest, HazardEndsTheLevelOnceForTheMatchingTagOnly) {
    GameManager& gm = the<GameManager>("GameManager");
    enter("Hazard", "Lookalike");
    EXPECT_FALSE(gm.isOver);
    EXPECT_EQ(ctx->time().timeScale, 1);

    enter("Hazard", "Player");
    EXPECT_TRUE(gm.isOver);
    EXPECT_EQ(ctx->time().timeScale, 0);
    EXPECT_TRUE(active("Panels/GameOver"));
    EXPECT_FALSE(active("Panels/GamePlay"));

    // The panel is hidden by hand because isOver would stay true either way; only the panel coming
    // back could reveal a second game over.
    at("Panels/GameOver").SetActive(false);
    exit("Hazard", "Player");
    enter("Hazard", "Player");
    EXPECT_FALSE(active("Panels/GameOver")) << "the ended level stays as it is";
}

TEST_F(ScriptingTest, TriggerListsReachTheLevelFlowsBodyAndDelayedGameOver) {
    Rigidbody& barrel = the<Rigidbody>("Barrel");
    enter("Ramp", "Player");
    EXPECT_EQ(barrel.constraints, RigidbodyConstraints::FreezeAll);
    enter("Drop", "Player");
    EXPECT_EQ(barrel.constraints, RigidbodyConstraints::None);
    // Both entries come before any waiting, so the two checks put the game over between 0.45 and
    // 0.55 s after them.
    seconds(0.45);
    EXPECT_FALSE(active("Panels/GameOver"));
    seconds(0.1);
    EXPECT_TRUE(active("Panels/GameOver"));
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(ScriptingTest, CountersShareOneCountAndEachFiresOnceAtItsOwnTotal) {
    at("Level").SetActive(true);
    frames();
    // Each doit moves the count for both counters but only its own bar.
    struct Step {
        const char* counter;
        std::vector<std::string> fired;
        float barA, barB;
    };
    // A has a total of 2 and B of 3, both measured against one count. The second doit goes to B
    // and brings the count to 2: B's bar shows 2/3, and A fires although its own bar still stands
    // at 1/2. The third makes 3 and fires B.
    const Step steps[] = {
        {"Level/CounterA", {}, 0.5f, 0},
        {"Level/CounterB", {"A full"}, 0.5f, 2 / 3.0f},
        {"Level/CounterB", {"B full"}, 0.5f, 1},
        {"Level/CounterA", {}, 1, 1}, // both latched; 4 of 2 shows a full bar
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        call(steps[i].counter, "GenericCounter.doit");
        EXPECT_THAT(fired(), IsEmpty()) << "the check runs on the next frame";
        frames();
        EXPECT_EQ(fired(), steps[i].fired) << "after doit " << i + 1;
        EXPECT_FLOAT_EQ(fill("Bars/A"), steps[i].barA) << "after doit " << i + 1;
        EXPECT_FLOAT_EQ(fill("Bars/B"), steps[i].barB) << "after doit " << i + 1;
    }
}

TEST_F(ScriptingTest, ACounterCreatedLaterResetsTheSharedCountForAll) {
    at("Level").SetActive(true);
    call("Level/CounterA", "GenericCounter.doit");
    // Four shifts stop one short of the fifth, the one that fires, so a shift count that was not
    // reset would give itself away on the next call.
    for (int i = 0; i < 4; ++i) call("Level/CounterB", "GenericCounter.makeshift");
    frames();
    at("LateCounter").SetActive(true); // total 1: would fire at once without the reset
    frames(2);
    EXPECT_THAT(fired(), IsEmpty());
    call("Level/CounterB", "GenericCounter.makeshift");
    EXPECT_THAT(fired(), IsEmpty()) << "the shift count starts again too: 1 of 5";
    // The count is 1 again after the reset, enough for the late counter's total of 1. Had the
    // earlier doit still counted, it would be 2 and "A full" would fire here too, not one doit
    // later.
    call("Level/CounterA", "GenericCounter.doit");
    frames();
    EXPECT_THAT(fired(), ElementsAre("late full"));
    call("Level/CounterA", "GenericCounter.doit");
    frames();
    EXPECT_THAT(fired(), ElementsAre("A full"));
}

TEST_F(ScriptingTest, SetcountFiresOnTheNextFrameWithoutMovingTheBar) {
    at("Level").SetActive(true);
    call("Level/CounterB", "GenericCounter.doit");
    frames();
    // 5 is beyond both totals, 2 and 3, so one call on B makes both counters fire. B's bar keeps
    // the 1/3 from its doit.
    call("Level/CounterB", "GenericCounter.setcount", 5);
    frames();
    EXPECT_THAT(fired(), ElementsAre("A full", "B full"));
    EXPECT_FLOAT_EQ(fill("Bars/B"), 1 / 3.0f);
    // The count spends a frame below both totals before it rises again, so a latch that opened on
    // a falling count would fire a second time.
    call("Level/CounterB", "GenericCounter.setcount", 0);
    frames();
    call("Level/CounterB", "GenericCounter.setcount", 5);
    frames();
    EXPECT_THAT(fired(), IsEmpty()) << "setcount does not open the latch again";

    at("EmptyCounter").SetActive(true); // total 0
    frames();
    EXPECT_THAT(fired(), ElementsAre("late full")) << "a total of 0 fires on the first frame";
}

TEST_F(ScriptingTest, ShiftFiresFromTheFifthCallOnWithoutLatch) {
    at("Level").SetActive(true);
    std::vector<std::size_t> firesAfter;
    // No frame runs between the calls, so a shift fires within the call itself, unlike doit, whose
    // check waits for the next frame.
    for (int i = 1; i <= 7; ++i) {
        call("Level/CounterB", "GenericCounter.makeshift");
        firesAfter.push_back(fired().size());
    }
    EXPECT_THAT(firesAfter, ElementsAre(0, 0, 0, 0, 1, 1, 1));
}

TEST_F(ScriptingTest, RelaysFireTheirMomentsAsOftenAsTheyHappen) {
    at("Relays").SetActive(true);
    frames();
    // Off and on again gives a "disable" and an "enable" but no second "start". Destroying the
    // active object then adds the last "disable".
    at("Relays").SetActive(false);
    at("Relays").SetActive(true);
    frames();
    ctx->destroy(at("Relays"));
    frames();
    EXPECT_THAT(fired(), ElementsAre("enable", "start", "disable", "enable", "disable"));
}

TEST_F(ScriptingTest, TagRelayFiresOnceEachTimeItsObjectIsRetagged) {
    frames(2);
    EXPECT_THAT(fired(), IsEmpty()) << "an unfinished spot says nothing";
    at("Spot").tag = "Un";
    frames(3);
    EXPECT_THAT(fired(), ElementsAre("tagged")) << "once, not every frame the tag holds";
    at("Spot").tag = "Fence";
    // The frame with the other tag is needed: the relay has to see the tag gone before its return
    // counts as a new one.
    frames();
    at("Spot").tag = "Un";
    frames();
    EXPECT_THAT(fired(), ElementsAre("tagged")) << "a spot finished again fires again";
}

TEST_F(ScriptingTest, MissingReferencesAreToldOnceAndNothingElseBreaks) {
    // The second round makes the same calls, and the list below still holds each message once, so
    // repeats are silent. Messages count as different by their text: the missing player is told
    // for clip "Raise" and again for the empty name.
    for (int round = 0; round < 2; ++round) {
        call("Unwired", "GenericTriggerEnter.delayOnOff", true);
        call("Unwired", "GenericTriggerEnter.changeanimation", "Raise");
        call("Unwired", "GenericTriggerEnter.delayOnOffAn", 0);
        call("Unwired", "GenericTriggerEnter.delayplayDo", 0);
        // The wait lets the delayed switch finish inside its round. That is why the line about obj
        // comes after those of the other operations, although delayOnOff is called first.
        seconds(1.1);
    }
    at("LateCounter").SetActive(true);
    // Two calls without a bar give one message, and the count still rises, so the list fires as it
    // would with a bar.
    call("LateCounter", "GenericCounter.doit");
    call("LateCounter", "GenericCounter.doit");
    frames();
    EXPECT_THAT(errors(), ElementsAre("GenericTriggerEnter on Unwired: an is not set; clip \"Raise\" not played",
                                      "GenericTriggerEnter on Unwired: an is not set; clip \"\" not played",
                                      "GenericTriggerEnter on Unwired: DA is not set; no path animation played",
                                      "GenericTriggerEnter on Unwired: obj is not set",
                                      "GenericCounter on LateCounter: FillImage is not set; no progress shown"));
    EXPECT_THAT(fired(), ElementsAre("late full"));
}

} // namespace
} // namespace gw::test
