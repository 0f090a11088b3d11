// The gameplay scene's ad at its opening and the fade that follows it.
#include "game/flow/myads.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"
#include "sdk/Tovik.h"

#include <cstdio>

namespace gw {

void myads::awake() {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (sdk) {
        sdk->HideBanner();
        sdk->ShowSequence(0);
    }
    adbool = false;
    adinternetcheck = false;
    opened_ = false;
    // The cross-promotion shows as soon as its turn comes, within the call above.
    promoOpened_ = promoOnScreen();
    createdAt_ = ctx().time().unscaledTime;
    if (promoOpened_ || (sdk && sdk->DoneWithAds == InterstitalState::Loaded))
        adinternetcheck = true;
    else
        fadeIn();
    if (HUD) HUD->renderHUD = false;
}

bool myads::promoOnScreen() {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    CrossPromo* promo = sdk ? sdk->crossPromotion() : nullptr;
    return promo && promo->onScreen();
}

// Polled every frame, not only on physics steps: a level that ends while the
// black image is up sets the time scale to 0, which stops physics steps, and
// its panel must not stay hidden under the black.
void myads::update() {
    if (!adinternetcheck || adbool) return;
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    const InterstitalState state = sdk ? sdk->DoneWithAds : InterstitalState::Unknown;
    if (state == InterstitalState::Shown) opened_ = true;
    const bool promoNow = promoOnScreen();
    if (promoNow) promoOpened_ = true;
    // Once the ad was seen open, any other state means it has gone: the next
    // ad's load (or failure) can overwrite Closed before this poll reads it.
    // The cross-promotion has gone when it is no longer on screen.
    if (!promoNow && state != InterstitalState::Shown &&
        (opened_ || promoOpened_ || state == InterstitalState::Closed)) {
        adbool = true;
        fadeIn();
    } else if (!opened_ && !promoOpened_ &&
               (state == InterstitalState::NotLoaded || !sdk ||
                ctx().time().unscaledTime - createdAt_ >= writtenSeconds(openTimeout))) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", openTimeout);
        ctx().log().info(std::string("myads: no interstitial opened within ") + seconds + " s; the level is shown");
        adbool = true;
        fadeIn();
    }
}

// The fade runs on unscaled time: a level that ends (time scale 0) while it
// runs would otherwise leave the black image over the level's panel for good.
void myads::fadeIn() {
    if (!BlackScreen) {
        ctx().log().error("myads on " + gameObject().path() + ": BlackScreen is not set");
        if (HUD) HUD->gameObject().SetActive(true);
        return;
    }
    Ref<HudManager> hud = HUD;
    Ref<Image> black = BlackScreen;
    tween::fade(*BlackScreen, 0, fadeSeconds).setUnscaled().onComplete([black, hud] {
        if (black) black->gameObject().SetActive(false);
        if (hud) hud->gameObject().SetActive(true);
    });
}

void myads::describe(Describe<myads>& d) {
    d.purpose("The gameplay scene's opening: hides the banner, gives ad sequence 0 its turn, and keeps the level "
              "behind `BlackScreen` until the interstitial, if one opens (AdMob's or the studio's cross-promotion), is "
              "closed; then the black fades away (on unscaled time) and the HUD (`HUD`) comes on.")
        .reacts(Moment::Creation,
                "hides the banner and asks the mediator for sequence 0; fades at once when no interstitial is ready "
                "and the cross-promotion did not open.")
        .reacts(Moment::EveryFrame, "waits for the interstitial to close, or for none to have opened within "
                                    "`openTimeout` seconds of unscaled time, then fades.");
    d.field("adbool", &myads::adbool)
        .field("adinternetcheck", &myads::adinternetcheck)
        .field("BlackScreen", &myads::BlackScreen)
        .field("HUD", &myads::HUD)
        .field("openTimeout", &myads::openTimeout);
}

GW_COMPONENT(myads)

} // namespace gw
