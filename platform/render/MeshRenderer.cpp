// Mesh renderer description for scene data.
#include "platform/render/MeshRenderer.h"

namespace gw {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material);
}

GW_COMPONENT(MeshRenderer)

} // namespace gw
