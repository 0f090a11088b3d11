// The studio's ad mediator, as the game sees it: the app's single instance and
// the operations the level flow and the menus call. Until the mediation is
// built the instance is absent and every call through it does nothing.
#pragma once

#include "platform/core/Context.h"

namespace gw {

class TovikSdk {
public:
    // The app's single mediator, or null while there is none.
    static TovikSdk* Instance(Context& ctx);

    bool DoneWithAds = false;

    void ShowSequence(int sequence) {}
    void ShowBanner() {}
    void HideBanner() {}
};

} // namespace gw
