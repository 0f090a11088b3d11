// Debug drawing: the volumes a designer cannot otherwise see (trigger
// volumes, solid colliders, the character's capsule, work-spot markers, the
// camera's target) as coloured wire boxes over the rendered model.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace gw {

class Context;

// One wire box: a unit cube (-0.5 to 0.5 on each axis) through `world`.
struct WireBox {
    glm::mat4 world{1};
    glm::vec3 color{1};
};

// The boxes of every object shown in the run, read from the components'
// fields by name (colliders, character, camera) and from the markers'
// material; the colours tell the kinds apart.
std::vector<WireBox> debugBoxes(const Context& ctx);

// Draws the boxes with OpenGL (a current 3.3 or ES 3.0 context), on top of
// what is drawn, with no depth test: a volume inside a wall still shows.
class DebugDraw {
public:
    explicit DebugDraw(bool es);
    ~DebugDraw();
    DebugDraw(const DebugDraw&) = delete;
    DebugDraw& operator=(const DebugDraw&) = delete;

    void draw(const Context& ctx, const glm::mat4& viewProjection);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

} // namespace gw
