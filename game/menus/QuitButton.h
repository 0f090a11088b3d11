// Marks a Quit or Exit button: where the app cannot end itself (a page in a browser) the button is
// not there at all, and the button beside it may take the middle.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class QuitButton : public Component {
public:
    Ref<GameObject> centre; // moved to the horizontal middle when this button goes (optional)

    void awake() override;

    static void describe(Describe<QuitButton>& d) {
        d.purpose("Marks a Quit or Exit button: where the app cannot end itself (the game as a page in a browser, "
                  "whose player closes the tab) its object is deactivated, so no button offers what cannot be "
                  "done; `centre`, when set, is moved to the horizontal middle then. Elsewhere it does nothing.")
            .field("centre", &QuitButton::centre)
            .reacts(Moment::Creation, "deactivates its object (and centres `centre`) where the app cannot quit.");
    }
};

} // namespace gw
