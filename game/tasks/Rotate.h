// Turns a prop about the world's vertical axis at 100 degrees per second of
// game time, holding the x and z angles it had on its first frame.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class Rotate : public Component {
public:
    void start() override;
    void update() override;

    static void describe(Describe<Rotate>& d);

private:
    Vec3 angle; // world Euler degrees; y grows without wrapping
};

} // namespace gw
