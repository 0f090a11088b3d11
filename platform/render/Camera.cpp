// Camera description for scene data.
#include "platform/render/Camera.h"

namespace gw {

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor);
}

GW_COMPONENT(Camera)

} // namespace gw
