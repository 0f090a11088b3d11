// Box collider description for scene data.
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflection.h"

namespace gw {

void BoxCollider::describe(Describe<BoxCollider>& d) {
    // The backquoted names in this text repeat the field names registered below, so a renamed
    // field has to change in both places.
    d.purpose("A box in the object's own space (`center`, `size`): a solid shape, or with `isTrigger` a trigger volume "
              "whose contacts tasks hear (work spots, task areas, hazards).")
        .note("Two objects are in contact while one of them has an enabled trigger volume touching the other; the "
              "components of both hear enter, stay and exit. Switching the box off stops its contacts.");
    // isTrigger is declared in Collider, so its member pointer has the base class's type, unlike
    // the two before it.
    d.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
}

GW_COMPONENT(BoxCollider)

} // namespace gw
