// Building the built-in meshes once, as plain vertex lists.
#include "platform/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

constexpr float kPi = 3.14159265358979f;

void addQuad(MeshData& m, const float c[3], const float u[3], const float v[3], const float n[3]) {
    // Corners c, c+u, c+u+v, c+v; u x v points along n.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i < 4; ++i) {
        float a = (i == 1 || i == 2) ? 1.f : 0.f, b = (i >= 2) ? 1.f : 0.f;
        MeshVertex vx{};
        for (int k = 0; k < 3; ++k) {
            vx.position[k] = c[k] + a * u[k] + b * v[k];
            vx.normal[k] = n[k];
        }
        vx.uv[0] = a;
        vx.uv[1] = b;
        m.vertices.push_back(vx);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            float n[3] = {0, 0, 0}, u[3] = {0, 0, 0}, v[3] = {0, 0, 0}, c[3];
            n[axis] = sign;
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            u[ua] = 1;
            v[va] = 1;
            if (sign < 0) std::swap(u, v); // keep u x v along n
            for (int k = 0; k < 3; ++k) c[k] = 0.5f * n[k] - 0.5f * u[k] - 0.5f * v[k];
            addQuad(m, c, u, v, n);
        }
    m.radius = std::sqrt(0.75f);
    return m;
}

MeshData plane() {
    MeshData m;
    const float c[3] = {-5, 0, 5}, u[3] = {10, 0, 0}, v[3] = {0, 0, -10}, n[3] = {0, 1, 0};
    addQuad(m, c, u, v, n);
    m.radius = std::sqrt(50.f);
    return m;
}

// A surface of revolution about y: `ring(t)` gives radius, height and the
// normal's (radial, y) parts for t in 0..1 from bottom to top.
template <class Ring>
MeshData revolve(int rings, int segments, Ring ring) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / rings;
        float radius, y, nr, ny;
        ring(t, radius, y, nr, ny);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            MeshVertex v{{radius * ca, y, radius * sa}, {nr * ca, ny, nr * sa}, {float(s) / segments, t}};
            m.vertices.push_back(v);
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Going up (c) and round (b): seen from outside this winds counter-clockwise.
            for (std::uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    return m;
}

void addCap(MeshData& m, float y, float ny, int segments) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s) {
        std::uint32_t a = centre + 1 + s, b = a + 1;
        if (ny > 0)
            for (std::uint32_t i : {centre, b, a}) m.indices.push_back(i);
        else
            for (std::uint32_t i : {centre, a, b}) m.indices.push_back(i);
    }
}

} // namespace

MeshData buildPrimitiveMesh(PrimitiveMesh mesh, bool coarse) {
    // Few vertices: software renderers shade vertices on one thread, and a site has thousands of pieces.
    const int segments = coarse ? 8 : 16;
    switch (mesh) {
    case PrimitiveMesh::Box: return box();
    case PrimitiveMesh::Plane: return plane();
    case PrimitiveMesh::Sphere: {
        MeshData m = revolve(coarse ? 6 : 10, segments, [](float t, float& r, float& y, float& nr, float& ny) {
            float phi = kPi * (t - 0.5f);
            nr = std::cos(phi);
            ny = std::sin(phi);
            r = 0.5f * nr;
            y = 0.5f * ny;
        });
        m.radius = 0.5f;
        return m;
    }
    case PrimitiveMesh::Cylinder: {
        MeshData m = revolve(1, segments, [](float t, float& r, float& y, float& nr, float& ny) {
            r = 0.5f;
            y = 2 * t - 1;
            nr = 1;
            ny = 0;
        });
        addCap(m, 1, 1, segments);
        addCap(m, -1, -1, segments);
        m.radius = std::sqrt(1.25f);
        return m;
    }
    case PrimitiveMesh::Capsule: {
        // Two half spheres of radius 0.5 joined by a straight part from -0.5 to 0.5.
        const int half = coarse ? 2 : 4;
        MeshData m = revolve(2 * half + 1, segments, [half](float t, float& r, float& y, float& nr, float& ny) {
            int ring = static_cast<int>(std::lround(t * (2 * half + 1)));
            bool top = ring > half;
            int k = top ? ring - 1 : ring; // 0..2*half over both half spheres
            float phi = kPi * (float(k) / (2 * half) - 0.5f);
            nr = std::cos(phi);
            ny = std::sin(phi);
            r = 0.5f * nr;
            y = 0.5f * ny + (top ? 0.5f : -0.5f);
        });
        m.radius = 1;
        return m;
    }
    }
    return box();
}

} // namespace gw
