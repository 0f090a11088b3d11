// The particle pass: the emitters' particles as soft, camera-facing quads.
#include "platform/render/ParticlePass.h"

#include "platform/core/Context.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gw {
namespace {

// Draws the particles of all enabled emitters in one instanced call. setUp() must succeed first,
// as it builds the program, the corner buffer and the vertex layout; until then draw() does
// nothing. Each draw() gathers the visible particles as records of nine floats, sorts them far to
// near, uploads them and blends them over the picture. The overUi flag selects either the
// camera-bound emitters or the others, so showing both kinds takes two calls.
constexpr int kFloats = 9; // centre xyz, size, colour rgba, spin

// The corner is turned by the spin and scaled in the flat, then laid out along the camera's right
// and up axes, which makes the quad face the view. vCorner stays unturned, so the soft rim turns
// with the quad.
const char* const particleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSpin;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    float c = cos(aSpin), s = sin(aSpin);
    vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uRight * k.x + uUp * k.y;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A rounded square with a soft rim: dirt, dust and drops read as lumps, confetti as flakes.
const char* const particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 a = abs(vCorner) * 2.0;
    float d = pow(pow(a.x, 4.0) + pow(a.y, 4.0), 0.25);
    float alpha = vColor.a * (1.0 - smoothstep(0.75, 1.0, d));
    if (alpha <= 0.003) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

} // namespace

// A zero program means setUp() did not get as far as creating the buffers, so there is nothing to
// delete. The GL context must still be current here.
ParticlePass::~ParticlePass() {
    if (!program_) return;
    GLuint buffers[] = {quad_, instances_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

bool ParticlePass::setUp(bool es, std::string& why) {
    program_ = buildShaderProgram(es, particleVertex, particleFragment, "the particle shader", why);
    if (!program_) return false;

    // Two triangles forming a square one unit wide, so a particle's size is its full width.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quad_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const GLsizei stride = kFloats * sizeof(float);
    // Must match the record draw() fills and the shader's locations 1 to 3: the parts start at
    // bytes 0, 16 and 32 of a 36-byte record.
    const GLint sizes[] = {4, 4, 1};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribPointer(1 + a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        // Advances these attributes once per particle, while the corners at location 0 run through
        // all six for each one.
        glVertexAttribDivisor(1 + a, 1);
        offset += sizes[a] * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

// Returns the number of draw calls made, 0 or 1.
std::size_t ParticlePass::draw(const Context& ctx, const ViewSetup& view, const glm::mat4& viewProjection,
                               bool overUi) {
    if (!program_) return 0;
    struct Item {
        float depth;
        std::size_t at;
    };
    std::vector<Item> order;
    data_.clear();
    for (ParticleEmitter* e : ctx.findObjectsOfType<ParticleEmitter>()) {
        if (!e->enabled() || e->fromCamera != overUi) continue;
        for (const Particle& p : e->particles()) {
            glm::vec3 at(p.position.x, p.position.y, p.position.z);
            // Depth is measured along the view direction, not as distance from the eye, so it
            // compares directly with the near plane; particles behind the eye come out negative
            // and are dropped.
            float depth = glm::dot(at - view.eye, view.forward);
            if (depth < view.nearClip) continue;
            Color c = e->colorOf(p);
            float size = e->sizeOf(p);
            if (c.a <= 0 || size <= 0) continue;
            // The offset is taken before the insert, so it points to the start of this particle's
            // record.
            order.push_back({depth, data_.size()});
            // The last value is the angle in radians: a spin of 2 at age 0.5 gives 3.
            data_.insert(data_.end(), {at.x, at.y, at.z, size, c.r, c.g, c.b, c.a, p.spin * p.age * 3});
        }
    }
    if (order.empty()) return 0;
    // Blending depends on order, so the farthest is drawn first, across all emitters together.
    std::sort(order.begin(), order.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    std::vector<float> sorted;
    sorted.reserve(data_.size());
    for (const Item& i : order) sorted.insert(sorted.end(), data_.begin() + i.at, data_.begin() + i.at + kFloats);

    // The camera's axes in world space are the rows of the view matrix's rotation; glm indexes by
    // column first, hence the changing first index.
    glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(program_, "uRight"), 1, glm::value_ptr(right));
    glUniform3fv(glGetUniformLocation(program_, "uUp"), 1, glm::value_ptr(up));
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, sorted.size() * sizeof(float), sorted.data(), GL_STREAM_DRAW);
    glBindVertexArray(vao_);
    glDisable(GL_CULL_FACE);
    if (overUi)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    // Particles are still tested against the scene's depth unless over the UI, but write none, so
    // a soft rim does not cut out particles drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly: 0.5 over an empty target stays
    // 0.5, where the colour factors would give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(order.size()));
    // The state changed above is put back to fixed values, not to what was set before the call:
    // blending off, depth writes, culling and depth test on.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    return 1;
}

} // namespace gw
