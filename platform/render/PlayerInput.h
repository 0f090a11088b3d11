// What the player does at the window, applied to the run: keys that go down
// are named to `Input` (the touch rig's key layer reads them), WASD and the
// arrow keys held give the movement vector, and the pointer presses buttons
// and drives the on-screen joystick through `UiPointer`.
#pragma once

#include "platform/render/Window.h"

#include <set>
#include <string>

namespace gw {

class Button;
class Context;

class PlayerInput {
public:
    // Applies one event to the run; returns the button a release pressed, or null.
    Button* apply(Context& ctx, const WindowEvent& event, Vec2 screen);
    // Once a frame, after the events: the keyboard's movement, written when it changes
    // (so a joystick, the console or a bot keep theirs while no key is held).
    void endOfEvents(Context& ctx);
    // A new run starts: keys held before are forgotten.
    void reset() { held_.clear(), lastMove_ = {}; }

private:
    std::set<std::string> held_;
    Vec2 lastMove_{};
};

// The movement vector of the keys held (x right, y forward, length at most 1).
Vec2 movementOfKeys(const std::set<std::string>& held);

} // namespace gw
