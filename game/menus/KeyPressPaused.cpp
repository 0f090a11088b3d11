// At most one key acts per frame, in the order of the fields.
#include "game/menus/KeyPressPaused.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/core/TouchRig.h"

namespace gw {

// Turns four configurable keys into writes of the game's time scale. The first update only raises
// a flag and reads no key; later ones test the keys in a chain and leave the scale as it is when
// none went down.
void KeyPressPaused::update() {
    if (!firstFrameSeen_) {
        firstFrameSeen_ = true;
        return;
    }
    // Held by reference, so the assignments below change the context's clock itself, and the value
    // lasts until other code writes it.
    float& scale = ctx().time().timeScale;
    if (TouchRig::GetKeyDown(ctx(), motionSlow0))
        scale = 0;
    else if (TouchRig::GetKeyDown(ctx(), motionSlow1))
        scale = 0.05f;
    else if (TouchRig::GetKeyDown(ctx(), motionMedium))
        scale = 0.3f;
    else if (TouchRig::GetKeyDown(ctx(), motionFast))
        scale = 1;
}

void KeyPressPaused::describe(Describe<KeyPressPaused>& d) {
    d.purpose("A development aid: the keys named by `motionSlow0`, `motionSlow1`, `motionMedium` and `motionFast` set "
              "the time scale to 0, 0.05, 0.3 and 1.")
        .reacts(Moment::EveryFrame, "reads the keys (from its second frame on).");
    d.field("motionSlow0", &KeyPressPaused::motionSlow0)
        .field("motionSlow1", &KeyPressPaused::motionSlow1)
        .field("motionMedium", &KeyPressPaused::motionMedium)
        .field("motionFast", &KeyPressPaused::motionFast);
}

GW_COMPONENT(KeyPressPaused)

} // namespace gw
