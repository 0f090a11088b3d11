// The contact gate of the run.
#include "platform/physics/TriggerVolumes.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace gw {

namespace {
// Decides whether two objects may be in trigger contact: each object's colliders are boiled down
// to three flags, and the gate compares the two sets. The constructor hands that static test to
// the context.
struct Volumes {
    bool any = false, enabled = false, trigger = false;
};

Volumes volumesOf(const GameObject& o) {
    Volumes v;
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<const Collider*>(c.get())) {
            v.any = true;
            // A disabled collider counts only as present, so its trigger flag cannot open the
            // gate.
            if (!collider->enabled()) continue;
            v.enabled = true;
            v.trigger |= collider->isTrigger;
        }
    return v;
}
} // namespace

TriggerVolumes::TriggerVolumes(Context& ctx) { ctx.setContactGate(&TriggerVolumes::canTouch); }

bool TriggerVolumes::canTouch(const GameObject& a, const GameObject& b) {
    Volumes va = volumesOf(a), vb = volumesOf(b);
    // Colliders that are all disabled block the pair whatever the other side holds; having no
    // collider at all does not.
    if ((va.any && !va.enabled) || (vb.any && !vb.enabled)) return false;
    return !va.any || !vb.any || va.trigger || vb.trigger;
}

} // namespace gw
