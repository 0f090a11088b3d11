// Box-shaped collider, the trigger volume of work spots, task areas and
// hazards, and the solid shape of walls, floors and bodies: centre and size in
// the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace gw {

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    ColliderShape shape() const override {
        ColliderShape s;
        s.center = center;
        s.size = size;
        return s;
    }

    static void describe(Describe<BoxCollider>& d);
};

} // namespace gw
