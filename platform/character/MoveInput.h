// The character's movement input and the level: the frame the controller reads
// the input in, the input that walks towards a point on the level, and the
// watch that tells when such a walk stopped getting closer. The console's walk
// commands and the bot steer the character through these, as a player's stick.
#pragma once

#include "platform/core/Math.h"

namespace gw {

class GameObject;

// The level directions of the input's axes: x walks along `right`, y along
// `forward`, both turned by the yaw of the camera the character is steered by
// (none: the world's axes, forward +z, right +x).
struct MoveFrame {
    Vec3 forward, right;
    static MoveFrame of(const GameObject* camera);
};

// The input that walks along the level direction (dx, dz) at `strength` (0 to
// 1 of full speed), for a character steered by `camera`; none for no direction.
Vec2 moveInputToward(const GameObject* camera, float dx, float dz, float strength);

// Tells when a walk has stalled: looked at every `patience` seconds, it came
// less than `gain` metres closer since the last look.
class WalkProgress {
public:
    WalkProgress(double patience, float gain) : patience_(patience), gain_(gain) {}
    // A new walk, `distance` from its goal at time `now`.
    void restart(float distance, double now) { mark_ = distance, next_ = now + patience_; }
    bool stalled(float distance, double now) {
        if (now < next_) return false;
        if (mark_ - distance < gain_) return true;
        restart(distance, now);
        return false;
    }

private:
    double patience_;
    float gain_;
    float mark_ = 0;  // the distance at the last look
    double next_ = 0; // when the next look is due
};

} // namespace gw
