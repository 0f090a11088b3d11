// Keys, pointer presses and the joystick from window events.
#include "platform/render/PlayerInput.h"

#include "platform/core/Input.h"
#include "platform/ui/UiPointer.h"

#include <cmath>

namespace gw {

// Presses and pointer events take effect as they arrive, while movement is worked out from the
// held keys in endOfEvents, so that must run after the frame's events. Opposite keys cancel to 0.
// A diagonal is scaled back to length 1: D with W gives (1, 1), about 1.414 long, which becomes
// (0.707, 0.707).
Vec2 movementOfKeys(const std::set<std::string>& held) {
    auto down = [&](const char* a, const char* b) { return held.count(a) || held.count(b); };
    Vec2 m{float(down("D", "Right")) - float(down("A", "Left")), float(down("W", "Up")) - float(down("S", "Down"))};
    float length = std::sqrt(m.x * m.x + m.y * m.y);
    if (length > 1) m = {m.x / length, m.y / length};
    return m;
}

Button* PlayerInput::apply(Context& ctx, const WindowEvent& e, Vec2 screen) {
    switch (e.kind) {
    case WindowEvent::Kind::KeyDown:
        held_.insert(e.key);
        ctx.get<Input>().pressKey(e.key);
        break;
    case WindowEvent::Kind::KeyUp: held_.erase(e.key); break;
    case WindowEvent::Kind::PointerDown: ctx.get<UiPointer>().down(e.position, screen); break;
    case WindowEvent::Kind::PointerMove: ctx.get<UiPointer>().move(e.position, screen); break;
    case WindowEvent::Kind::PointerUp: return ctx.get<UiPointer>().up(e.position, screen);
    case WindowEvent::Kind::Quit: break;
    case WindowEvent::Kind::Text: break; // typed text is for the in-game console, not the game
    }
    return nullptr;
}

void PlayerInput::endOfEvents(Context& ctx) {
    Vec2 m = movementOfKeys(held_);
    // Letting go of the last key still differs from lastMove_, so one zero vector is written to
    // stop the movement.
    if (m == lastMove_) return;
    lastMove_ = m;
    ctx.get<Input>().move = m;
}

} // namespace gw
