// The gameplay scene's ad at its opening and the fade that follows it.
#include "game/flow/myads.h"

#include "platform/core/Context.h"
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
    createdAt_ = ctx().time().time;
    if (sdk && sdk->DoneWithAds == InterstitalState::Loaded)
        adinternetcheck = true;
    else
        fadeIn();
    if (HUD) HUD->renderHUD = false;
}

void myads::fixedUpdate() {
    if (!adinternetcheck || adbool) return;
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    const InterstitalState state = sdk ? sdk->DoneWithAds : InterstitalState::Unknown;
    if (state == InterstitalState::Shown) opened_ = true;
    if (state == InterstitalState::Closed) {
        adbool = true;
        fadeIn();
    } else if (!opened_ &&
               (state == InterstitalState::NotLoaded || !sdk || ctx().time().time - createdAt_ >= openTimeout)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", openTimeout);
        ctx().log().info(std::string("myads: no interstitial opened within ") + seconds + " s; the level is shown");
        adbool = true;
        fadeIn();
    }
}

void myads::fadeIn() {
    if (!BlackScreen) {
        ctx().log().error("myads on " + gameObject().path() + ": BlackScreen is not set");
        if (HUD) HUD->gameObject().SetActive(true);
        return;
    }
    Ref<HudManager> hud = HUD;
    Ref<Image> black = BlackScreen;
    tween::fade(*BlackScreen, 0, fadeSeconds).onComplete([black, hud] {
        if (black) black->gameObject().SetActive(false);
        if (hud) hud->gameObject().SetActive(true);
    });
}

void myads::describe(Describe<myads>& d) {
    d.purpose("The gameplay scene's opening: hides the banner, gives ad sequence 0 its turn, and keeps the level "
              "behind `BlackScreen` until the interstitial, if one opens, is closed; then the black fades away and the "
              "HUD (`HUD`) comes on.")
        .reacts(Moment::Creation,
                "hides the banner and asks the mediator for sequence 0; fades at once when no interstitial is ready.")
        .reacts(Moment::PhysicsStep, "waits for the interstitial to close, or for none to have opened within "
                                     "`openTimeout` seconds, then fades.");
    d.field("adbool", &myads::adbool)
        .field("adinternetcheck", &myads::adinternetcheck)
        .field("BlackScreen", &myads::BlackScreen)
        .field("HUD", &myads::HUD)
        .field("openTimeout", &myads::openTimeout);
}

GW_COMPONENT(myads)

} // namespace gw
