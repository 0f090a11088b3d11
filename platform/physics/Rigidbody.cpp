// Rigid-body description for scene data, and the world told of a new body.
#include "platform/physics/Rigidbody.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"

namespace gw {

// Ties four scene-data names to the body's members through member pointers; it only describes the
// settings, and acting on them is left to whoever reads the component.
void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.purpose("A physics body: `mass`, `useGravity`, `isKinematic`, and the `constraints` that "
              "`GameManager.freezeRigidbody` and `releaseRigidbody` set.");
    d.field("constraints", &Rigidbody::constraints)
        .field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

// A body that comes onto an object whose colliders are already shapes of the
// world: they stop being fixed ones at the next sync.
void Rigidbody::awake() {
    if (auto* world = ctx().find<PhysicsWorld>()) world->refresh(gameObject());
}

GW_COMPONENT(Rigidbody)

} // namespace gw
