// The gameplay scene's opening with the mediator: the banner hidden and
// sequence 0 asked for, the black faded at once when no interstitial is
// ready, held until the close of one that opens, and faded after a short
// bound when the ready one never opens.
#include "game/flow/myads.h"
#include "sdk/mediation/TovikSdk.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

struct MyadsTest : RunFixture {
    TovikSdk* sdk = nullptr;
    // The consent scene carries the mediator, which stays for the gameplay scene.
    void SetUp() override {
        RunFixture::SetUp();
        startRun("Consent");
        frames(2);
        sdk = TovikSdk::Instance(*ctx);
        ASSERT_NE(sdk, nullptr);
    }
    void openGameplay(InterstitalState state) {
        sdk->DoneWithAds = state;
        scenes().LoadScene("Gameplay");
        frames(1);
    }
    myads& opening() { return *ctx->findObjectOfType<myads>(); }
    bool black() { return active("Canvas/BlackScreen"); }
    bool hudOn() { return active("HUD"); }
};

TEST_F(MyadsTest, NoInterstitialReadyFadesAtOnceAndSwitchesTheHudOn) {
    openGameplay(InterstitalState::NotLoaded);
    EXPECT_FALSE(opening().adinternetcheck);
    EXPECT_FALSE(opening().HUD->renderHUD);
    seconds(1.9);
    EXPECT_TRUE(black());
    seconds(0.2);
    EXPECT_FALSE(black());
    EXPECT_TRUE(hudOn());
}

TEST_F(MyadsTest, AnInterstitialThatOpensIsWaitedForUntilItCloses) {
    openGameplay(InterstitalState::Loaded);
    EXPECT_TRUE(opening().adinternetcheck);
    frames(30);
    sdk->DoneWithAds = InterstitalState::Shown;
    seconds(20);
    EXPECT_TRUE(black()) << "the ad is on screen: no limit";
    sdk->DoneWithAds = InterstitalState::Closed;
    seconds(2.1);
    EXPECT_FALSE(black());
    EXPECT_TRUE(hudOn());
    EXPECT_TRUE(opening().adbool);
    sdk->DoneWithAds = InterstitalState::Loaded;
    sdk->DoneWithAds = InterstitalState::Closed;
    seconds(1);
    EXPECT_FALSE(black()) << "once per scene";
}

// The fault this mends: a ready interstitial that the turn does not show (a
// skipped first turn, another network) used to leave the black on for ever.
TEST_F(MyadsTest, AReadyInterstitialThatNeverOpensFadesAfterTheBound) {
    openGameplay(InterstitalState::Loaded);
    log.take();
    seconds(opening().openTimeout - 0.1);
    EXPECT_TRUE(black());
    EXPECT_EQ(opening().adbool, false);
    seconds(0.2);
    EXPECT_TRUE(opening().adbool);
    bool said = false;
    for (auto& l : lines()) said = said || l.find("no interstitial opened within 2 s") != std::string::npos;
    EXPECT_TRUE(said);
    seconds(2.1);
    EXPECT_FALSE(black());
    EXPECT_TRUE(hudOn());
}

} // namespace
} // namespace gw::test
