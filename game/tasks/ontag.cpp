// The tag relay: one firing per change of its object's tag into `Tag`.
#include "game/tasks/ontag.h"

#include "platform/core/GameObject.h"

namespace gw {

void ontag::update() {
    bool now = gameObject().tag == Tag;
    if (now && !tagged_) {
        tagged_ = true;
        managerevent.fire();
    } else if (!now) {
        tagged_ = false;
    }
}

void ontag::describe(Describe<ontag>& d) { d.field("Tag", &ontag::Tag).field("managerevent", &ontag::managerevent); }

GW_COMPONENT(ontag)

} // namespace gw
