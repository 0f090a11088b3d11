// Relay: fires the event list `managerevent` at each disabling (also deactivation and destruction of its object).
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class ondisable : public Component {
public:
    EventList managerevent;

    void onDisable() override { managerevent.fire(); }

    static void describe(Describe<ondisable>& d);
};

} // namespace gw
