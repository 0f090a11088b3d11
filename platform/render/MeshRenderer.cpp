// Mesh renderer description for scene data.
#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace gw {

// Describes the mesh renderer's two fields for scene data, the mesh and the material, and
// registers it as a component.
void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.purpose(
        "Draws a built-in `mesh` in a named `material`; switching it off hides it (work spots use it as a preview).");
    d.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material);
}

GW_COMPONENT(MeshRenderer)

} // namespace gw
