// The run's rule for trigger contacts and colliders: an object that carries
// colliders takes part in contacts only while at least one of them is
// enabled, so a task can switch its volume off and hear no further entry.
// Objects without any collider (built in code, driven from the console) are
// not restricted.
#pragma once

namespace gw {

class Context;
class GameObject;

class TriggerVolumes {
public:
    // Installs the rule in the run; made on first use by the first collider.
    explicit TriggerVolumes(Context& ctx);

    static bool reportsContacts(const GameObject& object);
};

} // namespace gw
