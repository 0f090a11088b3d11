// Rigid-body description for scene data.
#include "platform/physics/Rigidbody.h"

namespace gw {

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("constraints", &Rigidbody::constraints)
        .field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

GW_COMPONENT(Rigidbody)

} // namespace gw
