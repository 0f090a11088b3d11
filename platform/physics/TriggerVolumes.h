// The run's rule for trigger contacts and colliders. Two objects can be in
// trigger contact only while each of them that carries colliders has one
// enabled, and at least one of them has an enabled trigger volume; so a task
// can switch its volume off and hear no further entry. An object without any
// collider (built in code, driven from the console) can be either side.
#pragma once

#include "platform/core/ServiceTier.h"

namespace gw {

class Context;
class GameObject;

class TriggerVolumes {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    // Installs the rule in the run; made as the run starts (without a declared
    // list of services, by the first collider).
    explicit TriggerVolumes(Context& ctx);

    static bool canTouch(const GameObject& a, const GameObject& b);
};

} // namespace gw
