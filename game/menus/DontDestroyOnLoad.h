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

    static void describe(Describe<DontDestroyOnLoad>& d) {
        d.purpose("Keeps its object across scene loads: only the first such object of the run is kept, later ones "
                  "destroy their own object.")
            .reacts(Moment::Creation, "keeps or destroys its object, with the log line `Dont destroy : NAME`.");
    }
};

} // namespace gw
