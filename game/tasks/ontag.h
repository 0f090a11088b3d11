// Relay: fires the event list `managerevent` when its object comes to carry
// the tag `Tag` (by default "Un", the tag of a finished work spot), so a level
// hears of each spot a task finishes even when the task itself tells nothing.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <string>

namespace gw {

class ontag : public Component {
public:
    std::string Tag = "Un";
    EventList managerevent;

    // Checked every frame: fires once each time the tag turns into `Tag`
    // (also on the first frame, when the object carries it already).
    void update() override;

    static void describe(Describe<ontag>& d);

private:
    bool tagged_ = false;
};

} // namespace gw
