// Box-shaped collider, the trigger volume of work spots, task areas and
// hazards: centre and size in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace gw {

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    static void describe(Describe<BoxCollider>& d);
};

} // namespace gw
