// The on-screen joystick: a press inside its rectangle grabs the knob, a drag
// moves it (up to the rectangle's edge), and the knob's offset is the
// player's movement (`Input.move`, x right, y forward); letting go writes zero.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class Joystick : public Component {
public:
    Color baseColor{1, 1, 1, 0.35f};
    Color knobColor{1, 1, 1, 0.8f};
    float knobSize = 0.4f; // the knob's diameter as a share of the rectangle's smaller side

    // Knob offset, each part -1..1, length at most 1 (zero when not held).
    Vec2 knob() const { return knob_; }
    bool held() const { return held_; }

    // `offset`: the pointer from the rectangle's centre in half-sizes (x right, y up).
    void grab(Vec2 offset);
    void drag(Vec2 offset);
    void release();

    void onDisable() override;
    static void describe(Describe<Joystick>& d);

private:
    void write(Vec2 offset);
    Vec2 knob_{};
    bool held_ = false;
};

} // namespace gw
