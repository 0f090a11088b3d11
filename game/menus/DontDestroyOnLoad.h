// Keeps its object across scene loads, once per run, and logs each object
// that asks.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class DontDestroyOnLoad : public Component {
public:
    // One for the whole run, apart from StayAwake's.
    struct Shared {
        bool created = false;
    };

    void awake() override;

    static void describe(Describe<DontDestroyOnLoad>& d) {}
};

} // namespace gw
