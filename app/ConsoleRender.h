// Console commands of the rendered runs: `shot FILE.png`.
#pragma once

namespace gw {

class Console;
class Context;
class AppHost;
class GameView;

// `view` is null in a headless run: `shot` then fails, saying there is no renderer.
void addRenderCommands(Console& console, AppHost& host, GameView* view);

} // namespace gw
