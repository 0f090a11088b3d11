// The console with every command of the app, for --script runs and the
// in-game console alike; and a script's own `# flags:` line.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace gw {

class AppHost;
class Console;
class GameView;

// A console on `host` with every command added (`view` null in a headless run).
std::unique_ptr<Console> makeConsole(AppHost& host, GameView* view, std::ostream& out, std::ostream& err);

// The command-line flags a script asks for on its first `# flags: ...` line
// (shell words: blanks separate them, "..." and '...' quote), so that a
// scenario run by hand runs as its test runner runs it. Flags that name the
// test runner's studio server ({{BASE}}) cannot be honoured: none are
// returned and `note` says which to give by hand. Empty for a script without
// the line, or one that cannot be read.
std::vector<std::string> scriptFlags(const std::string& scriptFile, std::string& note);

} // namespace gw
