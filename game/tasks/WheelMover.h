// Spins a prop (a wheel) about its own axes by a fixed angle every rendered
// frame, whatever the frame's length or the time scale.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class WheelMover : public Component {
public:
    float turnSpeed = 10.0f; // degrees per frame
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1.0f; // -1 turns the other way

    void update() override;

    static void describe(Describe<WheelMover>& d);
};

} // namespace gw
