// The in-game console of the windowed game: the key under Escape opens a
// line at the top of the screen that runs the same commands as --script,
// its output and the log's last lines shown above it.
#pragma once

#include <memory>
#include <sstream>
#include <string>

namespace gw {

class AppHost;
class Console;
class Context;
class GameObject;
class GameView;
struct WindowEvent;

class InGameConsole {
public:
    InGameConsole(AppHost& host, GameView* view);
    ~InGameConsole();

    // Takes the events the console uses while it is open (keys, typed text)
    // and the key that opens and closes it; true when the game must not see
    // the event.
    bool handle(const WindowEvent& event);
    // Before each frame: its panel in the current run, shown while open.
    void beforeFrame();
    // Opens the console with a line to read (a file that did not reload).
    void show(const std::string& problem);

    bool isOpen() const { return open_; }
    const std::string& line() const { return line_; }
    // Runs `line` as if typed and entered: its output goes to the log.
    void enter(const std::string& line);

private:
    void build(Context& ctx);
    void refresh();

    AppHost& host_;
    GameView* view_;
    std::ostringstream out_, err_;
    std::unique_ptr<Console> console_;
    bool open_ = false;
    bool dropTyped_ = false; // the character the opening key types
    std::string line_;
    int number_ = 0;
    unsigned builtFor_ = 0; // the run whose panel exists
    GameObject* panel_ = nullptr;
    GameObject* input_ = nullptr;
};

} // namespace gw
