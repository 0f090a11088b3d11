// The description of the HUD manager.
#include "platform/ui/HudManager.h"

#include "platform/core/Reflection.h"

namespace gw {

// Publishes the render flag and the `setRender` operation that writes it, then registers the
// component under its class name; nothing here draws.
void HudManager::describe(Describe<HudManager>& d) {
    d.purpose("The indicator HUD's manager: the on-screen markers show only while its object is active and `renderHUD` "
              "is on (`setRender` switches it).");
    d.field("renderHUD", &HudManager::renderHUD).op("setRender", &HudManager::setRender);
}

GW_COMPONENT(HudManager)

} // namespace gw
