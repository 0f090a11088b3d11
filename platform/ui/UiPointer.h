// A player's pointer (mouse or one finger) on the widgets: a button is
// pressed when the pointer goes down and comes up on it, the topmost widget
// under the pointer catching the press first; a canvas group that blocks
// presses, a hidden or a non-interactable button take none. A press that
// goes down on a joystick drives it until the pointer comes up. A per-run
// service: `ctx.get<UiPointer>()`.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/ServiceTier.h"

namespace gw {

class Button;
class Context;
class Joystick;
class Component;

class UiPointer {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    explicit UiPointer(Context& ctx) : ctx_(ctx) {}

    // Pointer positions are pixels of a screen of `screen` size, origin at the
    // bottom left, y up. `down` returns whether a widget caught the pointer
    // (so the press does not also reach the game world).
    bool down(Vec2 position, Vec2 screen);
    void move(Vec2 position, Vec2 screen);
    // Returns the button pressed by this release, or null.
    Button* up(Vec2 position, Vec2 screen);

    // The button held down now (drawn in its pressed tint), or null.
    const Button* heldButton() const;

private:
    // The button or joystick that the topmost widget under `position` leads
    // to; `caught` tells whether any widget was hit at all.
    Component* hit(Vec2 position, Vec2 screen, bool& caught, Vec2* offset = nullptr) const;

    Context& ctx_;
    Ref<Component> held_;
};

// Whether the button would take a press now: active, enabled, interactable
// and under no canvas group that forbids it.
bool buttonTakesPress(const Context& ctx, const Button& button);

} // namespace gw
