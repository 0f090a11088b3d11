// Description of the ondisable relay for scene data.
#include "game/tasks/ondisable.h"

#include "platform/core/Reflection.h"

namespace gw {

void ondisable::describe(Describe<ondisable>& d) {
    d.purpose("A relay: fires `managerevent` each time it is disabled, which includes its object being deactivated or "
              "destroyed.")
        .reacts(Moment::Disable, "fires `managerevent`.");
    d.field("managerevent", &ondisable::managerevent);
}

GW_COMPONENT(ondisable)

} // namespace gw
