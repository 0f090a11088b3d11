// Console commands that walk the player's character: `move`, `walkto`, `where`.
#pragma once

namespace gw {

class AppHost;
class Console;

void addCharacterCommands(Console& console, AppHost& host);

} // namespace gw
