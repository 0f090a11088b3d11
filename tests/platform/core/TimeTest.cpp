// Time scale, physics steps, named delayed calls and routines.
#include "TestComponents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gw::test {
namespace {

// Routines and delayed calls of this component leave a mark in done, so a test can read what ran
// and in which order.
class Waiter : public Component {
public:
    std::vector<std::string> done;
    // The mark is taken by value, so the routine keeps its own copy while it is suspended. A
    // reference could outlive the caller's string.
    Routine waitThenMark(double seconds, std::string mark) {
        co_await waitSeconds(seconds);
        done.push_back(mark);
    }
    // Has no end of its own, so it lasts until its object stops it.
    Routine everyFrame() {
        for (;;) {
            co_await nextFrame();
            done.push_back("tick");
        }
    }
    Routine deactivateSelfMidway() {
        co_await nextFrame();
        // Deactivation does not interrupt the running step: the next mark is still made, and the
        // routine is dropped at the wait after it.
        gameObject().SetActive(false);
        done.push_back("after deactivation, same step");
        co_await nextFrame();
        done.push_back("never");
    }
    Routine waitForFlag(std::shared_ptr<bool> flag) {
        // The condition holds a plain pointer, and the flag parameter, which lives in the routine,
        // keeps the target alive. That way the use count shows the routine's share alone.
        co_await waitUntil([f = flag.get()] { return *f; });
        done.push_back("flag");
    }
    void finish() { done.push_back("finish"); }
    void cancelFinish() {
        // Notes whether "finish" was still pending at this moment, before cancelling it.
        done.push_back(IsInvoking("finish") ? "cancel pending" : "cancel nothing");
        CancelInvoke("finish");
    }
    // Starts two waits that are already over when they begin: one of zero seconds and one for a
    // flag that is true.
    void startQuickWaits() {
        startRoutine(waitThenMark(0, "zero wait"));
        startRoutine(waitForFlag(std::make_shared<bool>(true)));
    }
    // The tests schedule these methods by name through Invoke, so the names here must match those
    // strings.
    static void describe(Describe<Waiter>& d) {
        d.op("finish", &Waiter::finish)
            .op("cancelFinish", &Waiter::cancelFinish)
            .op("startQuickWaits", &Waiter::startQuickWaits);
    }
};
GW_COMPONENT(Waiter)

struct TimeTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    GameObject* object = makeObject(ctx, "O");
    Waiter* waiter = object->addComponent<Waiter>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) ctx.frame(1.0 / 60);
    }
};

TEST_F(TimeTest, TimeScaleZeroStopsPhysicsStepsScaledWaitsAndDelayedCalls) {
    Recorder* r = object->addComponent<Recorder>();
    waiter->startRoutine(waiter->waitThenMark(0.5, "waited"));
    waiter->Invoke("finish", 0.25f);
    // One normal frame first, so that both the wait and the delayed call are under way when time
    // stops.
    frames(1);
    int stepsBefore = r->steps;
    ctx.time().timeScale = 0;
    // These 120 frames are 2 s of real time, far beyond both delays, but none of scaled time.
    frames(120);
    EXPECT_EQ(r->steps, stepsBefore);
    EXPECT_TRUE(waiter->done.empty());
    ctx.time().timeScale = 1;
    // 31 frames make about 0.517 s, enough for the 0.5 s wait. The call due at 0.25 s comes first.
    frames(31);
    EXPECT_EQ(waiter->done, (std::vector<std::string>{"finish", "waited"}));
    // 31 / 60 / 0.02 is about 25.8, so 25 or 26 steps pass.
    EXPECT_NEAR(r->steps - stepsBefore, 31 * (1.0 / 60) / 0.02, 1) << "one step per 0.02 s of scaled time";
}

TEST_F(TimeTest, DelayZeroRunsOnANextFrameEvenAtTimeScaleZero) {
    // The scaled clock stands still, so a delay of 0 must fall due without any scaled time
    // passing.
    ctx.time().timeScale = 0;
    waiter->Invoke("finish", 0);
    EXPECT_TRUE(waiter->done.empty()) << "never inside the scheduling call";
    frames(1);
    EXPECT_EQ(waiter->done, (std::vector<std::string>{"finish"}));
}

TEST_F(TimeTest, FloatDelaysFallDueOnTheFrameTheirWrittenValueReaches) {
    // 0.3f widened is 0.30000001..., three 0.1 s frames make 0.30000000000000004.
    for (float delay : {0.3f, 0.7f, 1.1f}) {
        SCOPED_TRACE(delay);
        waiter->done.clear();
        waiter->Invoke("finish", delay);
        waiter->startRoutine(waiter->waitThenMark(delay, "waited"));
        // Gives 3, 7 and 11 frames of 0.1 s. Rounding removes the small error of the float delay.
        const int due = static_cast<int>(std::lround(delay * 10));
        for (int i = 0; i < due - 1; ++i) ctx.frame(0.1);
        EXPECT_TRUE(waiter->done.empty()) << "not a frame early";
        ctx.frame(0.1);
        EXPECT_EQ(waiter->done, (std::vector<std::string>{"finish", "waited"}));
    }
}

TEST_F(TimeTest, DelayedCallsAreCancelledByNameAndByDestruction) {
    waiter->Invoke("finish", 0.1f);
    EXPECT_TRUE(waiter->IsInvoking("finish"));
    waiter->CancelInvoke("finish");
    EXPECT_FALSE(waiter->IsInvoking("finish"));
    // 20 frames are about 0.33 s, well past the 0.1 s delay.
    frames(20);
    EXPECT_TRUE(waiter->done.empty());

    GameObject* other = makeObject(ctx, "Other");
    auto* doomed = other->addComponent<Waiter>();
    doomed->Invoke("finish", 0.1f);
    ctx.destroy(*other);
    frames(20); // must not call into the destroyed component
}

// Calls that fall due in the same frame run one after the other: one that an
// earlier call cancels is still pending then, and does not run.
TEST_F(TimeTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    // Once with calls due on the next frame, once with calls due a few frames later; 5 frames,
    // about 0.083 s, cover both.
    for (float delay : {0.0f, 0.05f}) {
        waiter->done.clear();
        // Scheduled first, so it runs first among calls with the same delay.
        waiter->Invoke("cancelFinish", delay);
        waiter->Invoke("finish", delay);
        frames(5);
        EXPECT_EQ(waiter->done, (std::vector<std::string>{"cancel pending"})) << "delay " << delay;
        EXPECT_FALSE(waiter->IsInvoking("finish"));
    }
}

// A routine goes on in steps on later frames: a wait of 0 s, or for a
// condition that holds already, begun inside a frame ends on the next one,
// also at time scale 0.
TEST_F(TimeTest, AWaitBegunInsideAFrameEndsOnALaterFrame) {
    for (float scale : {1.0f, 0.0f}) {
        ctx.time().timeScale = scale;
        waiter->done.clear();
        // Goes through a delayed call so that the waits begin inside a frame, not between two
        // frames.
        waiter->Invoke("startQuickWaits", 0);
        frames(1); // the delayed call starts both routines
        EXPECT_TRUE(waiter->done.empty()) << "time scale " << scale;
        frames(1);
        EXPECT_EQ(waiter->done, (std::vector<std::string>{"zero wait", "flag"})) << "time scale " << scale;
    }
}

TEST_F(TimeTest, RoutinesAreAbandonedOnDeactivationButNotOnDisablingTheComponent) {
    waiter->startRoutine(waiter->waitThenMark(0.1, "kept"));
    // The component stays disabled for the rest of this test, and the later routines start all the
    // same: it is the object's activity that counts.
    waiter->setEnabled(false);
    frames(10);
    EXPECT_EQ(waiter->done, (std::vector<std::string>{"kept"}));

    waiter->done.clear();
    waiter->startRoutine(waiter->waitThenMark(0.1, "lost"));
    // Switching the object back on at once does not bring the routine back.
    object->SetActive(false);
    object->SetActive(true);
    frames(10);
    EXPECT_TRUE(waiter->done.empty());

    waiter->startRoutine(waiter->deactivateSelfMidway());
    frames(3);
    // The missing "never" shows that the second wait was not resumed.
    EXPECT_EQ(waiter->done, (std::vector<std::string>{"after deactivation, same step"}));
}

// What the routine owns lives exactly as long as the routine: a compiler that
// destroys the temporaries of the wait twice must not release anything twice.
TEST_F(TimeTest, WaitUntilKeepsItsConditionAliveUntilTheWaitEnds) {
    auto flag = std::make_shared<bool>(false);
    waiter->startRoutine(waiter->waitForFlag(flag));
    frames(3);
    EXPECT_TRUE(waiter->done.empty());
    // A count above 2 would mean that the condition holds a share as well.
    EXPECT_EQ(flag.use_count(), 2) << "ours and the routine's argument";
    *flag = true;
    frames(1);
    EXPECT_EQ(waiter->done, (std::vector<std::string>{"flag"}));
    // The finished routine has released its copy exactly once, which leaves ours.
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(TimeTest, RoutinesEndWithTheirObjectAndCannotStartOnAnInactiveOne) {
    waiter->startRoutine(waiter->everyFrame());
    frames(2);
    EXPECT_EQ(waiter->done.size(), 2u);
    ctx.destroy(*object);
    // These frames must not resume the routine of the destroyed object.
    frames(2);
    EXPECT_EQ(ctx.findByPath("O"), nullptr);

    GameObject* sleeping = makeObject(ctx, "Sleeping", nullptr, false);
    auto* w = sleeping->addComponent<Waiter>();
    log.take();
    // Refused with one error line, because the object is inactive.
    w->startRoutine(w->everyFrame());
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
}

} // namespace
} // namespace gw::test
