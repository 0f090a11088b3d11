// Quit buttons only where quitting exists.
#include "game/menus/QuitButton.h"

#include "platform/core/Context.h"
#include "platform/ui/Widgets.h"

namespace gw {

void QuitButton::awake() {
    if (ctx().app().canQuit()) return;
    if (GameObject* other = centre.get())
        if (auto* rect = other->getComponent<RectTransform>()) rect->anchoredPosition.x = 0;
    gameObject().SetActive(false);
}

GW_COMPONENT(QuitButton)

} // namespace gw
