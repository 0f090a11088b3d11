// Console commands of the scene flow: pressing keys.
#pragma once

namespace gw {

class AppHost;
class Console;

// Adds `key NAME`: the key goes down for one frame, the next one advanced.
void addFlowCommands(Console& console, AppHost& host);

} // namespace gw
