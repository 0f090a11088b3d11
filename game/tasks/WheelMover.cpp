// The per-frame turn of WheelMover.
#include "game/tasks/WheelMover.h"

#include "platform/core/Reflection.h"

namespace gw {

// Turns its object about each axis that is switched on, by a step counted per frame and not per
// second. With the default step of 10 degrees, a single axis makes a full turn in 36 frames.
void WheelMover::update() {
    const float angle = direction * turnSpeed;
    // The order x, y, z counts when more than one axis is on, since turns about different axes
    // give another result in another order.
    if (X) transform().rotate({1, 0, 0}, angle);
    if (Y) transform().rotate({0, 1, 0}, angle);
    if (Z) transform().rotate({0, 0, 1}, angle);
}

void WheelMover::describe(Describe<WheelMover>& d) {
    d.purpose(
         "Spins a prop (a wheel) about its own axes, those of `X`, `Y`, `Z` that are on, by `turnSpeed` degrees every "
         "rendered frame (`direction` -1 turns the other way), whatever the frame's length and even while paused.")
        .reacts(Moment::EveryFrame, "turns its object.");
    d.field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

GW_COMPONENT(WheelMover)

} // namespace gw
