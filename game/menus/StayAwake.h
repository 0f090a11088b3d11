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

    static void describe(Describe<StayAwake>& d) {
        d.purpose("Keeps its object across scene loads (the first one of the run; later ones destroy their own object) "
                  "and keeps the screen from going to sleep.")
            .reacts(Moment::Creation, "keeps or destroys its object and switches the screen's sleep off.");
    }
};

} // namespace gw
