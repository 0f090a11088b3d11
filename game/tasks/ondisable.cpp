// Description of the ondisable relay for scene data.
#include "game/tasks/ondisable.h"

namespace gw {

void ondisable::describe(Describe<ondisable>& d) { d.field("managerevent", &ondisable::managerevent); }

GW_COMPONENT(ondisable)

} // namespace gw
