// The frame of the movement input, and the input that heads for a point.
#include "platform/character/MoveInput.h"

#include "platform/core/GameObject.h"

#include <cmath>

namespace gw {

namespace {
constexpr float Pi = 3.14159265358979f;
}

MoveFrame MoveFrame::of(const GameObject* camera) {
    float yaw = 0;
    if (camera) yaw = camera->transform().eulerAngles().y * Pi / 180;
    return {{std::sin(yaw), 0, std::cos(yaw)}, {std::cos(yaw), 0, -std::sin(yaw)}};
}

Vec2 moveInputToward(const GameObject* camera, float dx, float dz, float strength) {
    float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0)) return {};
    MoveFrame f = MoveFrame::of(camera);
    float scale = strength / length;
    return {(dx * f.right.x + dz * f.right.z) * scale, (dx * f.forward.x + dz * f.forward.z) * scale};
}

} // namespace gw
