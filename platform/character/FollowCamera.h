// The third-person camera: follows its target from behind and above,
// smoothed, pulled in at once when a wall comes between so that it is never
// inside geometry; or holds a fixed view (menus, the level-complete view).
// It only drives its own object's transform; a renderer's camera on the same
// object sees through it.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/core/Math.h"

namespace gw {

class FollowCamera : public Component {
public:
    Ref<GameObject> target;  // the character
    float distance = 4.5f;   // metres from the point looked at
    float pitch = 25.0f;     // degrees looking down
    float lookHeight = 1.4f; // the point looked at, above the target's origin
    float smoothing = 6.0f;  // how fast it catches up, per second
    float followTurn = 0;    // degrees per second it turns to stay behind the target's facing; 0: keeps its yaw
    float radius = 0.25f;    // kept free of geometry around the camera
    bool fixedView = false;  // hold fixedPosition and fixedAngles instead of following
    Vec3 fixedPosition;
    Vec3 fixedAngles;

    void start() override;
    void update() override;

    // Switches between the fixed view and following (an event list's call).
    void setFixed(bool fixed);
    // Jumps to where it would settle, without smoothing (after a teleport).
    void snap();

    float yaw() const { return yaw_; }

    static void describe(Describe<FollowCamera>& d);

private:
    void follow(float dt, bool immediate);

    float yaw_ = 0;
    bool placed_ = false;
};

} // namespace gw
