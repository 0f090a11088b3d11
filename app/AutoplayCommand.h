// The bot in the app: the console command `autoplay [SECONDS]` and the run of
// the `--autoplay` flag, which plays level after level.
#pragma once

#include <ostream>

namespace gw {

class AppHost;
class Console;

// Adds `autoplay [SECONDS]`: the bot plays the current level (waiting for one
// to be loaded) until it completes, is lost or SECONDS pass (default 600), and
// prints `autoplay: complete LEVEL in SECONDS` or `autoplay: stuck LEVEL: WHY`.
void addAutoplayCommand(Console& console, AppHost& host);

// The `--autoplay` run: the bot plays the current level, presses the shown
// next button and plays on, until level 10 is complete or it is stuck; one
// line per level as above. Returns whether every level it played completed.
bool autoplayLevels(AppHost& host, std::ostream& out, double secondsPerLevel = 600);

// The attract mode of a windowed run: the same play, one look of the bot
// before every frame the window shows; its lines go to the game's log. It
// rests on the last level's panel, or where it got stuck.
void startAttractMode(AppHost& host);

} // namespace gw
