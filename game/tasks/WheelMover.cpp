// The per-frame turn of WheelMover.
#include "game/tasks/WheelMover.h"

namespace gw {

void WheelMover::update() {
    const float angle = direction * turnSpeed;
    if (X) transform().rotate({1, 0, 0}, angle);
    if (Y) transform().rotate({0, 1, 0}, angle);
    if (Z) transform().rotate({0, 0, 1}, angle);
}

void WheelMover::describe(Describe<WheelMover>& d) {
    d.field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

GW_COMPONENT(WheelMover)

} // namespace gw
