// The on-screen joystick's knob and the movement it writes.
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"

#include <cmath>

namespace gw {

// Turns pointer offsets into the shared `Input` movement: a grab opens a hold, drags count only
// during one, and a release or a disable ends it. Grabs and drags both go through `write`, which
// keeps the knob and the movement equal.
void Joystick::grab(Vec2 offset) {
    held_ = true;
    write(offset);
}

void Joystick::drag(Vec2 offset) {
    if (held_) write(offset);
}

void Joystick::release() {
    // Without a hold `Input.move` stays untouched, so disabling an idle joystick does not wipe
    // movement written elsewhere.
    if (!held_) return;
    held_ = false;
    knob_ = {};
    ctx().get<Input>().move = {};
}

void Joystick::onDisable() { release(); }

void Joystick::write(Vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = {};
    float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // (3, 4) has length 5 and becomes (0.6, 0.8); shorter offsets keep their length.
    if (length > 1) offset = {offset.x / length, offset.y / length};
    knob_ = offset;
    ctx().get<Input>().move = offset;
}

void Joystick::describe(Describe<Joystick>& d) {
    d.purpose("The on-screen joystick: a press inside its rectangle grabs the knob, and the knob's offset walks the "
              "character.")
        .reacts(Moment::Disable, "lets go of the knob: the movement goes back to zero.");
    d.field("baseColor", &Joystick::baseColor)
        .field("knobColor", &Joystick::knobColor)
        .field("knobSize", &Joystick::knobSize);
}

GW_COMPONENT(Joystick)

} // namespace gw
