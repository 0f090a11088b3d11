// The per-frame turn of Rotate.
#include "game/tasks/Rotate.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

// Keeps a running angle, read from the transform once in start(), and writes all three angles back
// in each update(), so a turn given to the object by other code is overwritten.
void Rotate::start() { angle = transform().eulerAngles(); }

void Rotate::update() {
    angle.y += static_cast<float>(ctx().time().deltaTime) * 100;
    transform().setEulerAngles(angle);
}

void Rotate::describe(Describe<Rotate>& d) {
    d.purpose("Turns a prop about the world's vertical axis at 100 degrees per second of game time (it stops while the "
              "game is paused).")
        .reacts(Moment::EveryFrame, "turns its object.");
}

GW_COMPONENT(Rotate)

} // namespace gw
