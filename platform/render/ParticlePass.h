// Drawing the particles of the model: one instanced draw of camera-facing
// quads, far to near, blended over the lit scene after its see-through
// meshes, tested against the scene's depth without writing it. Particles
// thrown from the camera (confetti over the whole view) are a second draw,
// over the UI: they celebrate what a panel says.
#pragma once

#include "platform/render/DrawList.h"

#include <string>
#include <vector>

namespace gw {

class Context;

class ParticlePass {
public:
    ParticlePass() = default;
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;
    ~ParticlePass();

    // Needs the renderer's current GL context; false + why when a shader fails.
    bool setUp(bool es, std::string& why);
    // Into the bound frame; returns the draw calls made (0 or 1). `overUi`:
    // only the emitters that throw from the camera, without the depth test;
    // otherwise all the others.
    std::size_t draw(const Context& ctx, const ViewSetup& view, const glm::mat4& viewProjection, bool overUi);

private:
    unsigned program_ = 0, vao_ = 0, quad_ = 0, instances_ = 0;
    std::vector<float> data_;
};

} // namespace gw
