// The camera the renderer looks through: placed by its object's transform
// (looking along the object's forward axis, +z), with its field of view, clip
// distances and the clear colour (the sky). The first active camera is used;
// without one the renderer looks at the scene from a default high view.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 500;
    Color clearColor{0.62f, 0.76f, 0.9f, 1};

    static void describe(Describe<Camera>& d);
};

} // namespace gw
