// The base of every collider: a volume that takes part in contacts while it
// is enabled. Trigger contacts of an object whose colliders are all switched
// off are not reported (TriggerVolumes).
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class Collider : public Component {
public:
    bool isTrigger = false; // reports trigger contacts instead of blocking

    void awake() override;
};

} // namespace gw
