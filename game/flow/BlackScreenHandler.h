// A fade to black and back through the level flow manager's black image,
// with event lists run before the fade, while the screen is fully black, and
// after the black is gone again.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class GameManager;

class BlackScreenHandler : public Component {
public:
    EventList before;
    EventList Middle;
    EventList after;
    Ref<GameManager> gm;
    float delaytime = 1; // seconds fully black
    float speed = 1;     // seconds of each fade (a duration, whatever the name says)
    bool allowstart = true;
    bool resetblack = false;

    void start() override;
    void blackscrren();

    static void describe(Describe<BlackScreenHandler>& d);
};

} // namespace gw
