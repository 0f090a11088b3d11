// Keeps its object across scene loads, once per run, and the screen awake.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class StayAwake : public Component {
public:
    // One for the whole run: set by the first StayAwake created.
    struct Shared {
        bool created = false;
    };

    void awake() override;

    static void describe(Describe<StayAwake>& d) {}
};

} // namespace gw
