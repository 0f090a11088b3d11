// World-pose math of transforms, and the matrices the engine derives from them.
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

namespace gw {

// Factors are multiplied translation, rotation, scale, so a point is scaled first, then turned
// about z, x and y, and moved last.
glm::mat4 localMatrixOf(const Vec3& p, const Vec3& e, const Vec3& s) {
    glm::mat4 m = glm::translate(glm::mat4(1), {p.x, p.y, p.z});
    m *= glm::eulerAngleYXZ(glm::radians(e.y), glm::radians(e.x), glm::radians(e.z));
    return glm::scale(m, {s.x, s.y, s.z});
}

glm::mat4 localMatrix(const Transform& t) { return localMatrixOf(t.localPosition, t.localEulerAngles, t.localScale); }

glm::mat4 worldMatrix(const GameObject* object) {
    glm::mat4 m(1);
    // Each ancestor multiplies from the left, giving root * ... * parent * local. A null object
    // skips the loop and yields the identity, so the callers below can pass the parent of a root
    // object.
    for (; object; object = object->parent()) m = localMatrix(object->transform()) * m;
    return m;
}

namespace {

// Maps an angle into 0 up to 360: -90 stays -90 after fmod, then becomes 270.
float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Keep results that are a rounding error below a full turn at 0.
    if (d > 359.9999f) d = 0;
    return d;
}

// Skew and perspective are dropped, so shear from a rotated child under a non-uniformly scaled
// parent is lost in the pose.
Transform::Pose decompose(const glm::mat4& m) {
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat orientation;
    glm::decompose(m, scale, orientation, translation, skew, perspective);
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(orientation), y, x, z);
    return {{translation.x, translation.y, translation.z},
            {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))},
            {scale.x, scale.y, scale.z}};
}

} // namespace

Vec3 Transform::position() const {
    glm::vec4 p = worldMatrix(&owner_) * glm::vec4(0, 0, 0, 1);
    return {p.x, p.y, p.z};
}

void Transform::setPosition(const Vec3& world) {
    // Undoes the parent chain: under an unrotated parent at x = 10 with scale 2, world x = 14
    // becomes local x = 2.
    glm::vec4 local = glm::inverse(worldMatrix(owner_.parent())) * glm::vec4(world.x, world.y, world.z, 1);
    localPosition = {local.x, local.y, local.z};
}

Vec3 Transform::eulerAngles() const { return worldPose().euler; }

void Transform::setEulerAngles(const Vec3& world) {
    Pose pose = worldPose();
    pose.euler = world;
    // Only the Euler part is stored; localPosition stays untouched, which keeps the world
    // position.
    localEulerAngles = localPoseUnder(owner_.parent(), pose).euler;
}

void Transform::rotate(const Vec3& axis, float degrees) {
    glm::vec3 a(axis.x, axis.y, axis.z);
    // A zero axis cannot be normalized, and a non-finite angle would leave NaN in localEulerAngles
    // and in later matrices.
    if (glm::length(a) == 0 || !std::isfinite(degrees)) return;
    const Vec3& e = localEulerAngles;
    // The new turn stands on the right, so it acts about the object's own axes; on the left it
    // would use the parent's.
    glm::mat4 r = glm::eulerAngleYXZ(glm::radians(e.y), glm::radians(e.x), glm::radians(e.z)) *
                  glm::rotate(glm::mat4(1), glm::radians(degrees), glm::normalize(a));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(r, y, x, z);
    localEulerAngles = {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}
Vec3 Transform::lossyScale() const { return worldPose().scale; }

Transform::Pose Transform::worldPose() const { return decompose(worldMatrix(&owner_)); }

Transform::Pose Transform::localPoseUnder(const GameObject* parent, const Pose& world) {
    glm::mat4 w = glm::translate(glm::mat4(1), {world.position.x, world.position.y, world.position.z});
    w *= glm::eulerAngleYXZ(glm::radians(world.euler.y), glm::radians(world.euler.x), glm::radians(world.euler.z));
    w = glm::scale(w, {world.scale.x, world.scale.y, world.scale.z});
    // The parent's inverse cancels its share of the world matrix, leaving the local one.
    return decompose(glm::inverse(worldMatrix(parent)) * w);
}

} // namespace gw
