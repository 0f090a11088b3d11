// The console's `key` command: a key press as the touch rig's key layer sees it.
#include "app/ConsoleFlow.h"

#include "app/Console.h"
#include "platform/core/Input.h"

namespace gw {

void addFlowCommands(Console& console, AppHost& host) {
    console.describe("key", "key NAME", "a key goes down for one frame (Escape, Space, 7, ...)");
    console.addCommand("key", [&host](const std::vector<std::string>& words, const std::string&, std::string& why) {
        if (words.size() != 1) return why = "key expects one key name, as in: key Escape", false;
        // Pressed now, between frames: the next frame sees it down, and it is
        // forgotten at that frame's end.
        host.ctx().get<Input>().pressKey(words[0]);
        return true;
    });
}

} // namespace gw
