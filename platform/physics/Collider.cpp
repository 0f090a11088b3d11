// Colliders put the run's contact rule in place and join the physics world.
#include "platform/physics/Collider.h"

#include "platform/core/Context.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerVolumes.h"

namespace gw {

// Awake runs for a disabled collider too, so the rule is in place before any
// contact can reach an object that carries one.
void Collider::awake() { ctx().get<TriggerVolumes>(); }

void Collider::onEnable() { ctx().get<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    if (auto* world = ctx().find<PhysicsWorld>()) world->remove(*this);
}

} // namespace gw
