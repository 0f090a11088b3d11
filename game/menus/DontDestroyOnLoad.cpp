// The first object kept, every later one destroyed.
#include "game/menus/DontDestroyOnLoad.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

void DontDestroyOnLoad::awake() {
    ctx().log().info("Dont destroy : " + gameObject().name);
    auto& shared = ctx().statics<Shared>();
    if (!shared.created) {
        ctx().dontDestroyOnLoad(gameObject());
        shared.created = true;
    } else {
        ctx().destroy(gameObject());
    }
}

GW_COMPONENT(DontDestroyOnLoad)

} // namespace gw
