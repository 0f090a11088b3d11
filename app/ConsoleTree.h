// Console commands that list a hierarchy: `tree OBJ [DEPTH]` for an object of
// the run, `parts TEMPLATE` for a template, with each child's index (what
// tasks count by), active flag, tag and components.
#pragma once

namespace gw {

class AppHost;
class Console;

void addTreeCommands(Console& console, AppHost& host);

} // namespace gw
