// The description of the HUD manager.
#include "platform/ui/HudManager.h"

namespace gw {

void HudManager::describe(Describe<HudManager>& d) {
    d.field("renderHUD", &HudManager::renderHUD).op("setRender", &HudManager::setRender);
}

GW_COMPONENT(HudManager)

} // namespace gw
