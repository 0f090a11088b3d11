// The base of every collider: a volume that takes part in contacts while it
// is enabled. Trigger contacts of an object whose colliders are all switched
// off are not reported (TriggerVolumes). While enabled and active, a collider
// is a shape of the run's physics world (PhysicsWorld).
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/core/Math.h"

namespace gw {

// The shape a collider gives the physics world, in its object's local space.
struct ColliderShape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size{1, 1, 1};     // box: full extents, scaled by the object's scale
    float radius = 0.5f;    // capsule: upright, unscaled
    float height = 2.0f;    // capsule: full height, caps included
    bool character = false; // moved by its own code and sweeps (CharacterController)
};

class Collider : public Component {
public:
    bool isTrigger = false; // reports trigger contacts instead of blocking

    virtual ColliderShape shape() const { return {}; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void* worldEntry_ = nullptr; // its shape in the run's physics world, while it has one
};

} // namespace gw
