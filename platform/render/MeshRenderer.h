// What an object draws: a primitive mesh with a material, switched on and off
// through the component's enabled flag (work spots use it as a preview).
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/render/Material.h"

namespace gw {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Plane, Capsule };

template <>
struct EnumNames<PrimitiveMesh> {
    static constexpr const char* names[] = {"Box", "Cylinder", "Sphere", "Plane", "Capsule"};
};

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    MaterialRef material;

    static void describe(Describe<MeshRenderer>& d);
};

} // namespace gw
