// The checker's warnings about a loaded scene (see ContentCheck.h).
#pragma once

#include "app/ContentCheck.h"

#include <set>
#include <string>
#include <vector>

namespace gw {

class Context;
class Scene;

// The slips of `scene`, loaded from `file` in `ctx`: tags no object carries,
// counters that cannot complete, objects never switched on, markers and work
// spots no player can reach, buttons nothing reaches, levels listed in one
// place and not the other. Each line names the file where the object is
// written (the scene, or the template whose part it is). `templatesUsed`
// receives the templates the scene uses.
std::vector<CheckLine> reviewScene(Context& ctx, Scene& scene, const std::string& file,
                                   std::set<std::string>& templatesUsed);

} // namespace gw
