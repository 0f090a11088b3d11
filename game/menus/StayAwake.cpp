// The first StayAwake object stays; later ones go. The screen never sleeps.
#include "game/menus/StayAwake.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

void StayAwake::awake() {
    auto& shared = ctx().statics<Shared>();
    if (shared.created) {
        ctx().destroy(gameObject());
    } else {
        ctx().dontDestroyOnLoad(gameObject());
        shared.created = true;
    }
    ctx().app().sleepTimeout = App::NeverSleep;
}

GW_COMPONENT(StayAwake)

} // namespace gw
