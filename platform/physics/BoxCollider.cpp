// Box collider description for scene data.
#include "platform/physics/BoxCollider.h"

namespace gw {

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
}

GW_COMPONENT(BoxCollider)

} // namespace gw
