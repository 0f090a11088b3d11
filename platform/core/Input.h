// The player's input of the current frame as the game reads it: a movement
// vector and the keys that went down. Whoever stands for the player writes it
// (the window's events, the on-screen joystick, the console, the bot); the
// character and the touch rig's key layer read it. A per-run service:
// `ctx.get<Input>()`.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Math.h"

#include <set>
#include <string>

namespace gw {

class Input {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    explicit Input(Context& ctx) {
        ctx.onFrame(FramePhase::EndOfFrame, [this] { keysDown_.clear(); });
    }

    // Movement in camera space: x to the right, y forward, length at most 1.
    // It holds until someone writes another; zero means standing still.
    Vec2 move{};

    // A key that went down during this frame, by name ("Escape", "Space",
    // "P", ...). Forgotten at the end of every frame.
    void pressKey(const std::string& name) { keysDown_.insert(name); }
    bool keyDown(const std::string& name) const { return keysDown_.count(name) != 0; }
    bool anyKeyDown() const { return !keysDown_.empty(); }

private:
    std::set<std::string> keysDown_;
};

} // namespace gw
