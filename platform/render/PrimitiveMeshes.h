// The built-in meshes as vertex and index lists, in the object's own frame
// (the sizes scene writers know): Box 1 x 1 x 1 and Sphere of diameter 1 about
// the origin, Cylinder and Capsule 2 high with radius 0.5 along y, Plane
// 10 x 10 in x and z facing up. Triangles wind counter-clockwise seen from
// outside in a right-handed frame.
#pragma once

#include "platform/render/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace gw {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    float radius = 0; // bounding sphere about the origin
};

// `coarse`: a version with fewer vertices, for far objects and the shadow map
// (its faces lie just inside the full mesh's, so it never shadows that one).
MeshData buildPrimitiveMesh(PrimitiveMesh mesh, bool coarse = false);

} // namespace gw
