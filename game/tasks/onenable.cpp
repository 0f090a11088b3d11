// Description of the onenable relay for scene data.
#include "game/tasks/onenable.h"

namespace gw {

void onenable::describe(Describe<onenable>& d) { d.field("managerevent", &onenable::managerevent); }

GW_COMPONENT(onenable)

} // namespace gw
