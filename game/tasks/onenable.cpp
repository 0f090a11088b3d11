// Description of the onenable relay for scene data.
#include "game/tasks/onenable.h"

#include "platform/core/Reflection.h"

namespace gw {

void onenable::describe(Describe<onenable>& d) {
    d.purpose(
         "A relay: fires `managerevent` each time it is enabled, which includes the first activation of its object.")
        .reacts(Moment::Enable, "fires `managerevent`.");
    d.field("managerevent", &onenable::managerevent);
}

GW_COMPONENT(onenable)

} // namespace gw
