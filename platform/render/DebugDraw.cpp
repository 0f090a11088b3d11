// Wire boxes for debug drawing: what is boxed, and one line draw for them all.
#include "platform/render/DebugDraw.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace gw {

namespace {

// The colours of the kinds of boxes.
constexpr glm::vec3 triggerColor{1.0f, 0.85f, 0.1f}; // trigger volumes: yellow
constexpr glm::vec3 solidColor{1.0f, 0.35f, 0.25f};  // solid colliders: red
constexpr glm::vec3 capsuleColor{0.3f, 1.0f, 0.35f}; // the character's capsule: green
constexpr glm::vec3 markerColor{0.3f, 0.9f, 1.0f};   // work-spot markers: cyan
constexpr glm::vec3 targetColor{1.0f, 0.3f, 1.0f};   // the camera's target: magenta

// Anything but an array of exactly three numbers gives the whole fallback, never a partly filled
// vector. The null that fieldOf returns for an unknown field therefore ends up as the caller's
// default.
glm::vec3 vec3Of(const nlohmann::json& v, glm::vec3 fallback) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

float floatOf(const nlohmann::json& v, float fallback) { return v.is_number() ? v.get<float>() : fallback; }

// Reads a field through reflection, so this code needs no collider or character headers. A type
// without that field yields a null JSON value, which the converters above turn into their
// fallback.
nlohmann::json fieldOf(const Component& c, const char* name) {
    const FieldInfo* f = c.type().field(name);
    return f ? f->get(const_cast<Component*>(&c)) : nlohmann::json();
}

// Scales first, then moves, then applies `world`, so `center` is in the object's local units and
// is not multiplied by `size`. Size 2 at centre 1 spans 0 to 2 on that axis before `world`.
glm::mat4 boxAt(const glm::mat4& world, glm::vec3 center, glm::vec3 size) {
    return glm::scale(glm::translate(world, center), size);
}

// Attribute locations 0 and 1 must match the pointers set up in the DebugDraw constructor.
// Positions arrive in world space already.
const char* const lineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const lineFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

} // namespace

// Components are matched by type name and fields by field name, so renaming either loses the box
// or its values without a build error. One object can add several boxes.
std::vector<WireBox> debugBoxes(const Context& ctx) {
    std::vector<WireBox> boxes;
    ctx.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        const glm::mat4 world = worldMatrix(&o);
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            const std::string& type = c->type().name;
            if (type == "BoxCollider") {
                // A missing field reads as null, which does not equal true, so the collider is
                // shown as solid.
                const bool trigger = fieldOf(*c, "isTrigger") == true;
                boxes.push_back({boxAt(world, vec3Of(fieldOf(*c, "center"), glm::vec3(0)),
                                       vec3Of(fieldOf(*c, "size"), glm::vec3(1))),
                                 trigger ? triggerColor : solidColor});
            } else if (type == "CharacterController") {
                // The capsule stands upright whatever the object's turn: its bounding box.
                const float r = floatOf(fieldOf(*c, "radius"), 0.3f), h = floatOf(fieldOf(*c, "height"), 1.8f);
                // Column 3 is the translation; taking it alone drops the object's scale as well as
                // its rotation.
                const glm::vec3 feet = glm::vec3(world[3]);
                // The default centre lifts the box by half its height: with h = 1.8 it sits at 0.9
                // and spans 0 to 1.8 above the object's origin.
                const glm::vec3 center = vec3Of(fieldOf(*c, "center"), glm::vec3(0, h / 2, 0));
                boxes.push_back({boxAt(glm::translate(glm::mat4(1), feet), center, {2 * r, h, 2 * r}), capsuleColor});
            } else if (type == "FollowCamera") {
                // A target counts only as a string starting with '@'; the rest of it is the path
                // to look up.
                const nlohmann::json target = fieldOf(*c, "target");
                GameObject* t = target.is_string() && target.get<std::string>().rfind('@', 0) == 0
                                    ? ctx.findByPath(target.get<std::string>().substr(1))
                                    : nullptr;
                // Skips just this component: the object's remaining components and the marker test
                // below still run.
                if (!t) continue;
                const glm::vec3 at =
                    glm::vec3(worldMatrix(t)[3]) + glm::vec3(0, floatOf(fieldOf(*c, "lookHeight"), 1.4f), 0);
                boxes.push_back({boxAt(glm::translate(glm::mat4(1), at), glm::vec3(0), glm::vec3(0.3f)), targetColor});
            }
        }
        // Independent of the component loop, so a marker with a collider gets both boxes. The box
        // is the object's own unit cube, whichever mesh it renders.
        if (const auto* r = o.getComponent<MeshRenderer>();
            r && r->enabled() && r->material && (r->material->name == "Guide" || r->material->name == "Marker"))
            boxes.push_back({world, markerColor});
        return true;
    });
    return boxes;
}

struct DebugDraw::Gl {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint viewProjection = -1;
};

// Needs a current GL context. If the shader fails to build, the handles stay 0, which draw() and
// the destructor test for.
DebugDraw::DebugDraw(bool es) : gl_(std::make_unique<Gl>()) {
    std::string why;
    gl_->program = buildShaderProgram(es, lineVertex, lineFragment, "the debug-draw shader", why);
    if (!gl_->program) return; // nothing is drawn; the game goes on
    gl_->viewProjection = glGetUniformLocation(gl_->program, "uViewProjection");
    glGenVertexArrays(1, &gl_->vao);
    glGenBuffers(1, &gl_->vbo);
    glBindVertexArray(gl_->vao);
    // Must be bound before the pointers are set: each glVertexAttribPointer call records the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glEnableVertexAttribArray(0);
    // A vertex is six floats, position then colour, so the stride is 24 bytes and the colour
    // starts at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

// Defined here because unique_ptr can destroy Gl only where the type is complete. The context must
// still be current.
DebugDraw::~DebugDraw() {
    if (gl_->vbo) glDeleteBuffers(1, &gl_->vbo);
    if (gl_->vao) glDeleteVertexArrays(1, &gl_->vao);
    if (gl_->program) glDeleteProgram(gl_->program);
}

void DebugDraw::draw(const Context& ctx, const glm::mat4& viewProjection) {
    if (!gl_->program) return;
    // The twelve edges of the unit cube, as pairs of corners (bit 0: x, 1: y, 2: z).
    static constexpr int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // Corners are transformed on the CPU so that boxes with different matrices share one draw
    // call. Each box adds 24 vertices, or 144 floats.
    std::vector<float> vertices;
    for (const WireBox& box : debugBoxes(ctx)) {
        glm::vec3 corners[8];
        // Corner 5 (binary 101) is (0.5, -0.5, 0.5) before the box's matrix.
        for (int i = 0; i < 8; ++i)
            corners[i] = glm::vec3(box.world *
                                   glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
        for (const auto& edge : edges)
            for (int end : edge)
                vertices.insert(vertices.end(), {corners[end].x, corners[end].y, corners[end].z, box.color.r,
                                                 box.color.g, box.color.b});
    }
    // Returns before any GL state is touched.
    if (vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(gl_->program);
    glUniformMatrix4fv(gl_->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    // Six floats make a vertex: two boxes give 288 floats, 48 vertices and 24 lines.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 6));
    glBindVertexArray(0);
    // Culling and blending stay disabled and the program stays bound; the lit pass sets its own
    // state for these.
    glEnable(GL_DEPTH_TEST);
}

} // namespace gw
