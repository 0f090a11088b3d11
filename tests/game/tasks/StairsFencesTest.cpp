// Staircases built piece by piece with a shared piece index, and fence panels.
#include "TaskTest.h"

#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <gmock/gmock.h>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives staircases and fence panels in the stairs-fences scene with simulated contacts and
// operation calls, then reads back active objects, materials, fired events and error lines. A stay
// contact brings up a preview and a button, and a press places what is due. The staircases share
// one piece index, which the first frame played by load() leaves at 0. Tests that need 0 again
// activate LateStairs and play a frame. Reading fired() or errors() empties it, so an expectation
// covers only what came since the last read.
struct StairsFencesTest : TaskTest {
    void SetUp() override { load("stairs-fences"); }
    MeshRenderer& renderer(const std::string& path) { return the<MeshRenderer>(path); }
    // Compares with the library's own entry for that name. Whether the piece is active is not
    // looked at, so tests check that separately.
    bool placed(const std::string& piece, const char* material) {
        return renderer(piece).material == ctx->get<MaterialLibrary>().find(material);
    }
    void press(const std::string& stairs) { call(stairs, "Stairs.Doit"); }
};

TEST_F(StairsFencesTest, EachPressPlacesTheNextPieceAndTheLastOneFiresOnce) {
    // The staircase has four pieces, so the fourth press completes it and fires. The fifth entry
    // is a press with nothing left to place.
    const std::vector<std::vector<std::string>> firedAfterPress = {{}, {}, {}, {"stairs up"}, {}};
    for (std::size_t i = 0; i < firedAfterPress.size(); ++i) {
        stay("Staircase", "Player");
        EXPECT_TRUE(active("UI/BuildBtn"));
        // On the fifth pass the index stands past the last piece, so there is no preview to look
        // for.
        if (i < 4) {
            EXPECT_TRUE(active("Staircase/Step" + std::to_string(i))) << "preview of piece " << i;
        }
        press("Staircase");
        EXPECT_EQ(fired(), firedAfterPress[i]) << "press " << i + 1;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(active("Staircase/Step" + std::to_string(i)));
        EXPECT_TRUE(placed("Staircase/Step" + std::to_string(i), "Stair"));
    }
    EXPECT_THAT(errors(), IsEmpty()) << "standing in a finished staircase is no error";

    // With the index at 0 there would be a piece to place again, so the refusal below must come
    // from the staircase being complete.
    at("LateStairs").SetActive(true);
    frames(); // the shared index back at 0
    press("Staircase");
    EXPECT_THAT(fired(), IsEmpty()) << "a complete staircase takes no more presses";
    stay("Tower", "Player");
    EXPECT_TRUE(active("Tower/Step0"));
    EXPECT_FALSE(active("Tower/Step1")) << "the index did not move";
}

TEST_F(StairsFencesTest, LeavingHidesOnlyThePreviewAndTheButton) {
    // Two rounds place Step0 and Step1 and leave the index at 2, so the next preview is Step2.
    for (int i = 0; i < 2; ++i) {
        stay("Staircase", "Player");
        press("Staircase");
    }
    stay("Staircase", "Player");
    exit("Staircase", "Player");
    EXPECT_FALSE(active("Staircase/Step2"));
    EXPECT_FALSE(active("UI/BuildBtn"));
    EXPECT_TRUE(active("Staircase/Step0") && active("Staircase/Step1"));
    EXPECT_TRUE(placed("Staircase/Step1", "Stair"));
    EXPECT_FALSE(placed("Staircase/Step2", "Stair"));
    stay("Staircase", "Player");
    EXPECT_TRUE(active("Staircase/Step2"));
}

TEST_F(StairsFencesTest, StaircasesShareThePieceIndexAndALaterOneResetsIt) {
    for (int i = 0; i < 2; ++i) {
        stay("Staircase", "Player");
        press("Staircase");
    }
    // Nothing was placed on Tower, yet it starts at Step2 because the two presses on Staircase
    // moved the index.
    stay("Tower", "Player");
    EXPECT_TRUE(active("Tower/Step2"));
    EXPECT_FALSE(active("Tower/Step0"));
    exit("Tower", "Player");

    at("LateStairs").SetActive(true);
    frames();
    stay("Tower", "Player");
    EXPECT_TRUE(active("Tower/Step0")) << "a first frame of any staircase puts the index back to 0";
}

TEST_F(StairsFencesTest, AnIndexPastThePiecesOrAMissingPieceIsToldAndNothingBreaks) {
    // Four presses without a contact take the index from 0 to 4. The read after them discards what
    // they fired.
    for (int i = 0; i < 4; ++i) press("Staircase");
    fired();
    stay("Tower", "Player");
    // The second contact and the press meet the same bad index but must not add a second error
    // line.
    stay("Tower", "Player");
    press("Tower");
    exit("Tower", "Player");
    EXPECT_THAT(fired(), IsEmpty());
    EXPECT_THAT(errors(), ElementsAre("Stairs on Tower: the piece index 4 is past the 3 pieces of objs"));

    at("LateStairs").SetActive(true);
    frames();
    // This press takes the index from 0 to 1 despite the missing renderer. The contact then
    // reports the button and objs[1], and the second press moves on to 2 without repeating a line.
    press("Broken");
    stay("Broken", "Player");
    press("Broken");
    EXPECT_THAT(errors(), ElementsAre("Stairs on Broken: Broken/Bare has no MeshRenderer",
                                      "Stairs on Broken: button is not set", "Stairs on Broken: objs[1] is not set"));
    stay("Tower", "Player");
    EXPECT_TRUE(active("Tower/Step2")) << "missing pieces still count: the shared index moved on to 2";
}

TEST_F(StairsFencesTest, FencePanelIsPreviewedPlacedRetaggedAndNeverOfferedAgain) {
    stay("Builder", "Fence/P1");
    EXPECT_TRUE(active("UI/FenceBtn"));
    EXPECT_TRUE(renderer("Fence/P1").enabled());
    call("Builder", "Fences.doIt");
    EXPECT_THAT(fired(), ElementsAre("panel"));
    EXPECT_FALSE(active("UI/FenceBtn"));
    EXPECT_EQ(at("Fence/P1").tag, "Un");
    EXPECT_TRUE(renderer("Fence/P1").enabled());
    EXPECT_TRUE(placed("Fence/P1", "Fence"));

    stay("Builder", "Fence/P1");
    EXPECT_FALSE(active("UI/FenceBtn")) << "a placed panel is not offered";
    exit("Builder", "Fence/P1");
    EXPECT_TRUE(renderer("Fence/P1").enabled()) << "its contact end is ignored";

    stay("Builder", "Fence/P2");
    EXPECT_TRUE(renderer("Fence/P2").enabled()) << "the next spot is offered at once";
    exit("Builder", "Fence/P2");
    EXPECT_FALSE(renderer("Fence/P2").enabled());
    EXPECT_FALSE(active("UI/FenceBtn"));
}

TEST_F(StairsFencesTest, LeavingAnotherFenceSpotWithdrawsTheOfferedOne) {
    stay("Builder", "Fence/P1");
    // P1 is still on offer, so this contact does not replace it. Leaving P2 nevertheless withdraws
    // P1, because the exit is not matched against the offered spot.
    stay("Builder", "Fence/P2");
    EXPECT_FALSE(renderer("Fence/P2").enabled());
    exit("Builder", "Fence/P2");
    EXPECT_FALSE(renderer("Fence/P1").enabled());
    EXPECT_FALSE(active("UI/FenceBtn"));
    stay("Builder", "Fence/P1");
    EXPECT_TRUE(renderer("Fence/P1").enabled());

    call("Builder", "Fences.doIt");
    call("Builder", "Fences.doIt"); // nothing offered any more
    EXPECT_THAT(fired(), ElementsAre("panel"));
    EXPECT_THAT(errors(), ElementsAre("Fences on Builder: no fence spot is offered; nothing is placed"));
}

} // namespace
} // namespace gw::test
