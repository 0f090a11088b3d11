// The gameplay scene's opening with the mediator: the banner hidden and
// sequence 0 asked for, the black faded at once when no interstitial is
// ready, held until the close of one that opens, and faded after a short
// bound when the ready one never opens.
#include "game/flow/myads.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/promo/CrossPromo.h"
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

// A level that ends while the black image waits stops time (and so physics
// steps): the wait and the fade still end, so the game-over panel is seen.
TEST_F(MyadsTest, ALevelThatEndsDuringTheWaitOrTheFadeIsNotLeftBlack) {
    for (bool duringFade : {false, true}) {
        openGameplay(InterstitalState::Loaded);
        if (duringFade) seconds(opening().openTimeout + 0.3);
        ctx->time().timeScale = 0;
        seconds(opening().openTimeout + myads::fadeSeconds + 0.2);
        EXPECT_FALSE(black()) << (duringFade ? "during the fade" : "during the wait");
        EXPECT_TRUE(hudOn());
    }
}

// The cross-promotion interstitial, which the level-start turn may show in
// place of AdMob's, holds the level as AdMob's does: the black image stays
// until it is closed, however long that takes.
TEST_F(MyadsTest, TheCrossPromotionAtTheLevelsStartIsWaitedForUntilItCloses) {
    CrossPromo* promo = sdk->crossPromotion();
    ASSERT_NE(promo, nullptr);
    // What a shown cross-promotion looks like (its feed is not served here).
    auto show = [&] {
        promo->gameObject().parent()->getComponent<Canvas>()->setEnabled(true);
        promo->gameObject().getComponent<CanvasGroup>()->alpha = 1;
    };
    show();
    ASSERT_TRUE(promo->onScreen());
    openGameplay(InterstitalState::Unknown);
    EXPECT_TRUE(opening().adinternetcheck);
    seconds(20);
    EXPECT_TRUE(black()) << "the cross-promotion is on screen: no limit";
    promo->closePromoGame();
    seconds(myads::fadeSeconds + 0.2);
    EXPECT_FALSE(black());
    EXPECT_TRUE(hudOn());

    // Nothing opened: the bound of 2 s still lets the level show.
    openGameplay(InterstitalState::Loaded);
    seconds(opening().openTimeout + myads::fadeSeconds + 0.2);
    EXPECT_FALSE(black());
}

// The close of the opened ad and the load of the next can reach the mediator
// in one frame: the wait sees Loaded, never Closed, and still ends.
TEST_F(MyadsTest, AnOpenedAdThatClosesAndIsFollowedByTheNextLoadEndsTheWait) {
    for (InterstitalState next : {InterstitalState::Loaded, InterstitalState::NotLoaded}) {
        openGameplay(InterstitalState::Loaded);
        sdk->DoneWithAds = InterstitalState::Shown;
        seconds(5);
        EXPECT_TRUE(black());
        sdk->DoneWithAds = InterstitalState::Closed;
        sdk->DoneWithAds = next;
        seconds(myads::fadeSeconds + 0.2);
        EXPECT_FALSE(black()) << interstitalStateName(next);
    }
}

} // namespace
} // namespace gw::test
