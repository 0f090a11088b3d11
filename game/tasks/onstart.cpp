// Description of the onstart relay for scene data.
#include "game/tasks/onstart.h"

namespace gw {

void onstart::describe(Describe<onstart>& d) { d.field("managerevent", &onstart::managerevent); }

GW_COMPONENT(onstart)

} // namespace gw
