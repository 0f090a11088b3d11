// The fade to black and back: its three moments at the right times, the
// transparent start of resetblack, and a scene without the black image.
#include "game/flow/BlackScreenHandler.h"
#include "game/flow/GameManager.h"
#include "platform/core/Reflection.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

// Counts the calls of before, Middle and after, with the time they came.
class FadeWatch : public Component {
public:
    // Filled in the order of the calls, so the index shows the order and the size shows that no
    // moment came twice.
    std::vector<std::pair<std::string, double>> seen;
    void before() { seen.emplace_back("before", ctx().time().time); }
    void middle() { seen.emplace_back("Middle", ctx().time().time); }
    void after() { seen.emplace_back("after", ctx().time().time); }
    // These names are what the event lists in the scene text call, as in "FadeWatch.before".
    static void describe(Describe<FadeWatch>& d) {
        d.op("before", &FadeWatch::before).op("middle", &FadeWatch::middle).op("after", &FadeWatch::after);
    }
};
// Lets the scene text create the component by its type name.
GW_COMPONENT(FadeWatch)

const char* handler = R"({ "objects": [ { "name": "Fader", "components": [ { "type": "FadeWatch" },
    { "type": "BlackScreenHandler", "speed": 0.5, "delaytime": 2, "allowstart": false,
      "before": [ { "target": "@Fader", "call": "FadeWatch.before" } ],
      "Middle": [ { "target": "@Fader", "call": "FadeWatch.middle" } ],
      "after": [ { "target": "@Fader", "call": "FadeWatch.after" } ] } ] } ] })";

// Adds the fader beside the real gameplay scene, which supplies the black image and the
// GameManager.
struct BlackScreenTest : RunFixture {
    void SetUp() override {
        // Removes the old preferences file first, so the run below starts from a fresh profile.
        RunFixture::SetUp();
        startRun("Gameplay");
        seconds(2.5); // the scene's own opening fade is over
        addSceneText(handler);
        frames(1);
    }
    BlackScreenHandler& fader() { return *component<BlackScreenHandler>("Fader"); }
    FadeWatch& watch() { return *component<FadeWatch>("Fader"); }
    Image& black() { return *component<Image>("Canvas/BlackScreen"); }
};

TEST_F(BlackScreenTest, BeforeMiddleAndAfterComeAtTheStartTheBlackAndTheEnd) {
    EXPECT_FALSE(active("Canvas/BlackScreen"));
    // The fade starts some seconds into the run, so the recorded times are compared as distances
    // from here.
    const double t0 = ctx->time().time;
    fader().blackscrren();
    EXPECT_TRUE(active("Canvas/BlackScreen"));
    // Half a second to black, 2 seconds of delay and half a second back make 3; the other 0.2
    // leaves room for the last call.
    seconds(3.2);
    ASSERT_EQ(watch().seen.size(), 3u);
    // Three frames, or 0.05 seconds, since the moments can only fall on frame boundaries.
    const double tolerance = 3.0 / 60;
    EXPECT_EQ(watch().seen[0].first, "before");
    EXPECT_NEAR(watch().seen[0].second - t0, 0, tolerance);
    EXPECT_EQ(watch().seen[1].first, "Middle");
    EXPECT_NEAR(watch().seen[1].second - t0, 0.5, tolerance);
    EXPECT_EQ(watch().seen[2].first, "after");
    EXPECT_NEAR(watch().seen[2].second - t0, 3, tolerance);
    EXPECT_FALSE(active("Canvas/BlackScreen"));
    EXPECT_EQ(black().color.a, 0);
}

TEST_F(BlackScreenTest, ResetBlackStartsFromATransparentImage) {
    black().color.a = 0.6f;
    fader().resetblack = true;
    fader().blackscrren();
    // Checked before any frame runs: the call itself clears the 0.6 set above.
    EXPECT_EQ(black().color.a, 0);
    frames(2);
    // Two frames of a half-second fade come to about 0.07 if it rises evenly, while a start from
    // 0.6 would still be far above 0.1.
    EXPECT_LT(black().color.a, 0.1f) << "fading in from transparent, not from 0.6";
}

TEST_F(BlackScreenTest, WithoutTheBlackImageTheListsStillRun) {
    ctx->findObjectOfType<GameManager>()->blackscreen = nullptr;
    // Empties the log, so the single error counted below belongs to this call.
    errors();
    fader().blackscrren();
    // No frame has run since the call, so all three lists ran inside it, without the fade's
    // waiting times.
    EXPECT_EQ(watch().seen.size(), 3u);
    EXPECT_EQ(errors().size(), 1u);
}

} // namespace
} // namespace gw::test
