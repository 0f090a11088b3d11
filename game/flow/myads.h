// The gameplay scene's opening: the banner goes, ad sequence 0 gets its turn,
// and the scene stays behind a black image until the interstitial, if one
// opens (AdMob's or the studio's cross-promotion), is closed; then the black
// fades away and the HUD comes on.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/ui/HudManager.h"
#include "platform/ui/Widgets.h"

namespace gw {

class myads : public Component {
public:
    bool adbool = false;          // the fade after the ad has started (it runs once)
    bool adinternetcheck = false; // an interstitial was ready, so the fade waits for it
    Ref<Image> BlackScreen;
    Ref<HudManager> HUD;
    // A ready interstitial is not always the one the turn shows (its first
    // turn may be skipped, or go to another network): when none has opened
    // this many seconds (unscaled) after the scene opened, the scene is shown
    // anyway. One that opens in time is waited for until it is closed.
    float openTimeout = 2;

    static constexpr float fadeSeconds = 2;

    void awake() override;
    void update() override;

    static void describe(Describe<myads>& d);

private:
    void fadeIn();
    bool promoOnScreen();
    bool opened_ = false;      // the AdMob interstitial was seen on screen
    bool promoOpened_ = false; // the cross-promotion interstitial was seen on screen
    double createdAt_ = 0;     // unscaled
};

} // namespace gw
