// A text that shows the run's last log lines, newest at the bottom: a
// developer's window on what the game and the SDK report while one presses
// their operations by hand.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <cstdint>
#include <string>

namespace gw {

class Text;

// Writes the Text on its own object whenever a line is written. Each line
// shows as the console lists it ("log: TEXT", error lines "error: TEXT" in
// `errorColor`), cut after `columns` characters ("..." marks the cut).
class LogTail : public Component {
public:
    int lines = 8;    // how many of the last lines show, 1 to Log::recentCapacity
    int columns = 96; // the longest line shown, in characters
    Color errorColor{1, 0.45f, 0.4f, 1};

    void awake() override;
    void update() override;

    // The text the tail shows for the log as it stands (markup included).
    std::string render() const;

    static void describe(Describe<LogTail>& d);

private:
    Text* target();
    std::uint64_t shown_ = ~std::uint64_t{0};
    bool reported_ = false;
};

} // namespace gw
