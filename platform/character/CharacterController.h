// The player's character: an upright capsule moved by sweeps at every physics
// step (collide, slide along walls, step up stairs, stand on and ride moving
// platforms), walking where the input's movement vector points in the
// camera's frame, turning to face its way.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

#include <string>

namespace gw {

class CharacterController : public Collider {
public:
    float radius = 0.3f;
    float height = 1.8f;
    Vec3 center{0, 0.9f, 0};  // of the capsule, from the object's origin (its feet)
    float walkSpeed = 3.0f;   // metres per second at full input
    float turnSpeed = 720.0f; // degrees per second
    float gravity = 20.0f;    // metres per second squared
    float stepHeight = 0.35f; // highest ledge it walks up
    float slopeLimit = 45.0f; // steepest ground it walks on, degrees
    // The object whose yaw turns the input's frame (a FollowCamera's); none:
    // the world's axes (forward +z, right +x).
    Ref<GameObject> camera;

    ColliderShape shape() const override;
    void start() override;
    void fixedUpdate() override;

    bool grounded() const { return grounded_; }
    GameObject* ground() const { return ground_.get(); }
    // Where it was placed at its first step; where it is put back when it
    // falls out of the world.
    Vec3 startPosition() const { return start_; }

    static void describe(Describe<CharacterController>& d);

private:
    Vec3 slide(Vec3 centre, Vec3 move, bool wallsOnly);
    Vec3 settle(Vec3 from, Vec3 piece, bool level);
    Vec3 pushOut(Vec3 centre);
    void putBack(const std::string& why);
    float skin() const;

    Vec3 start_;
    bool placedOnce_ = false;
    bool grounded_ = false;
    float fallSpeed_ = 0;
    Ref<GameObject> ground_;
    Vec3 groundAt_;
    bool wasInside_ = false;
    bool putBackTold_ = false;
};

} // namespace gw
