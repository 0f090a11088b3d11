// Rigid-body description for scene data.
#include "platform/physics/Rigidbody.h"

#include "platform/core/Reflection.h"

namespace gw {

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.purpose("A physics body: `mass`, `useGravity`, `isKinematic`, and the `constraints` that "
              "`GameManager.freezeRigidbody` and `releaseRigidbody` set.");
    d.field("constraints", &Rigidbody::constraints)
        .field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

GW_COMPONENT(Rigidbody)

} // namespace gw
