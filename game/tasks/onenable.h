// Relay: fires the event list `managerevent` at each enabling (also the first activation of its object).
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class onenable : public Component {
public:
    EventList managerevent;

    void onEnable() override { managerevent.fire(); }

    static void describe(Describe<onenable>& d);
};

} // namespace gw
