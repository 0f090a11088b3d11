// The frame's list of things to draw, built from the model each frame: one
// item per enabled mesh renderer of an active object (world matrix, mesh,
// material), culled against the view, sorted by key (opaque before
// translucent; opaque grouped by mesh and material, near first within a group
// and the groups' runs near first; translucent back to front) and cut into
// runs that one instanced draw each can issue. Nothing in
// the list points back into game state but the shared, read-only materials.
#pragma once

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace gw {

class Context;

struct DrawItem {
    glm::mat4 world;
    glm::vec3 centre; // of the bounding sphere, world
    float radius = 0; // of the bounding sphere, world
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    const Material* material = nullptr; // null: the material is missing (drawn magenta)
    bool translucent = false;
    bool mirrored = false; // a negative scale turns the triangles' winding
    bool coarse = false;   // small on screen: drawn with the mesh of fewer vertices
    float depth = 0;       // distance along the view direction
    // The mesh renderer drawn: who the item is, for the merged geometry's
    // bookkeeping within the frame that gathered it (never kept, never read
    // from).
    const Object* source = nullptr;
};

// Consecutive items of `items` that share mesh, material, winding and pass.
struct DrawRun {
    std::size_t first = 0, count = 0;
    float nearest = 0; // opaque runs: the far side of their nearest item, along the view
};

// The six planes of the frustum of `viewProjection` (normals inwards, unit
// length): a point p is inside a plane when dot(xyz, p) + w >= 0.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& viewProjection);
// Whether a box of world bounds may show in the frustum of those planes.
bool boxTouches(const std::array<glm::vec4, 6>& planes, const glm::vec3& lo, const glm::vec3& hi);

// What the camera sees: the first active, enabled Camera, else a default view.
struct ViewSetup {
    glm::mat4 view{1}, projection{1};
    glm::vec3 eye{0}, forward{0, 0, 1};
    float nearClip = 0.3f, farClip = 500, fieldOfView = 60;
    glm::vec4 clearColor{0.62f, 0.76f, 0.9f, 1};
};

class DrawList {
public:
    // The camera of the model for a viewport of that aspect (width / height).
    static ViewSetup findView(const Context& ctx, float aspect);
    // Every drawable item of the model, uncut and unsorted. Items of zero
    // size are left out: they cover nothing.
    void gather(const Context& ctx);
    // Keeps the items of `source` whose bounding spheres touch the frustum of
    // `viewProjection` (only the opaque ones with `opaqueOnly`: shadow
    // casters), sorted and cut into runs; `view` gives depths.
    void cullAndSort(const std::vector<DrawItem>& source, const glm::mat4& viewProjection, const glm::mat4& view,
                     bool opaqueOnly = false);

    const std::vector<DrawItem>& all() const { return all_; }
    const std::vector<DrawItem>& items() const { return visible_; }
    const std::vector<DrawRun>& runs() const { return runs_; }
    std::size_t opaqueCount() const { return opaque_; }

private:
    std::vector<DrawItem> all_, visible_;
    std::vector<DrawRun> runs_;
    std::size_t opaque_ = 0;
};

} // namespace gw
