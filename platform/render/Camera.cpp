// Camera description for scene data.
#include "platform/render/Camera.h"

#include "platform/core/Reflection.h"

namespace gw {

// Publishes the camera's four settings by name to the reflection layer without limiting them;
// DrawList::findView clamps the field of view and clip distances when it reads them.
void Camera::describe(Describe<Camera>& d) {
    d.purpose("The camera the renderer looks through, placed by its object (looking along +z): `fieldOfView`, the clip "
              "distances and the sky's `clearColor`; the first active camera is used.");
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor);
}

GW_COMPONENT(Camera)

} // namespace gw
