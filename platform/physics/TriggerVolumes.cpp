// The contact gate of the run.
#include "platform/physics/TriggerVolumes.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace gw {

TriggerVolumes::TriggerVolumes(Context& ctx) { ctx.setContactGate(&TriggerVolumes::reportsContacts); }

bool TriggerVolumes::reportsContacts(const GameObject& object) {
    bool hasCollider = false;
    for (const auto& c : object.components()) {
        if (auto* collider = dynamic_cast<const Collider*>(c.get())) {
            if (collider->enabled()) return true;
            hasCollider = true;
        }
    }
    return !hasCollider;
}

} // namespace gw
