// Relay: fires the event list `managerevent` at its first frame.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class onstart : public Component {
public:
    EventList managerevent;

    void start() override { managerevent.fire(); }

    static void describe(Describe<onstart>& d);
};

} // namespace gw
