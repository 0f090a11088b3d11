// Position, rotation (Euler degrees, applied z, then x, then y) and scale of a
// scene object relative to its parent, and the world values derived from them.
#pragma once

#include "platform/core/Math.h"

namespace gw {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(const Vec3& world);
    // World rotation as Euler degrees (z, x, y order), derived from the parents.
    Vec3 eulerAngles() const;
    // Sets the world rotation (Euler degrees); the world position stays.
    void setEulerAngles(const Vec3& world);
    // Turns by `degrees` about `axis`, given in the object's own frame (a
    // wheel about its axle); the result is kept as local Euler angles.
    void rotate(const Vec3& axis, float degrees);
    Vec3 lossyScale() const;

    GameObject& gameObject() const { return owner_; }

    // Local values that put this transform at the given world pose under
    // `parent` (null: the scene root). Used when re-parenting keeps the world pose.
    struct Pose {
        Vec3 position, euler, scale;
    };
    Pose worldPose() const;
    static Pose localPoseUnder(const GameObject* parent, const Pose& world);

private:
    GameObject& owner_;
};

} // namespace gw
