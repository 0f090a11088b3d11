// The matrices of transforms, for the engine's own math (physics, renderer):
// one local matrix from a position, Euler degrees (z, then x, then y) and a
// scale, and an object's world matrix through its parents.
#pragma once

#include "platform/core/Math.h"

#include <glm/glm.hpp>

namespace gw {

class GameObject;
class Transform;

glm::mat4 localMatrixOf(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale);
glm::mat4 localMatrix(const Transform& transform);
// The identity for no object.
glm::mat4 worldMatrix(const GameObject* object);

} // namespace gw
