// Description of the onstart relay for scene data.
#include "game/tasks/onstart.h"

#include "platform/core/Reflection.h"

namespace gw {

void onstart::describe(Describe<onstart>& d) {
    d.purpose("A relay: fires `managerevent` once, on its first frame (the first frame its object is active).")
        .reacts(Moment::FirstFrame, "fires `managerevent`.");
    d.field("managerevent", &onstart::managerevent);
}

GW_COMPONENT(onstart)

} // namespace gw
