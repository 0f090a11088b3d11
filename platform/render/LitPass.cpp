// The lit pass: meshes lit by the sun through the shadow map, ambient and fog; moving ones
// instanced, still ones as their cells' merged buffers, opaque nearest first, see-through last.
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RendererImpl.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gw {

void Renderer::Impl::buildMesh(GpuMesh& m, const MeshData& data) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t), data.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
}

// Fills the instance data with the items' matrices and colours; with
// `thinnest`, as shadow casters of that minimum thickness.
void Renderer::Impl::fill(const std::vector<DrawItem>& items, float thinnest) {
    instanceData.resize(items.size() * kInstanceFloats);
    float* out = instanceData.data();
    for (const DrawItem& item : items) {
        const glm::mat4 world = thinnest > 0 ? shadowCasterMatrix(item.world, item.mesh, thinnest) : item.world;
        const float* m = glm::value_ptr(world);
        std::copy(m, m + 16, out);
        Color c = item.material ? item.material->color : Color{1, 0, 1, 1};
        out[16] = c.r, out[17] = c.g, out[18] = c.b, out[19] = c.a;
        out += kInstanceFloats;
    }
}

void Renderer::Impl::send(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, instanceData.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, instanceData.size() * sizeof(float), instanceData.data(), GL_STREAM_DRAW);
}

void Renderer::Impl::bindInstances(GLuint buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (GLuint a = 0; a < 5; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>((first * kInstanceFloats + a * 4) * sizeof(float)));
}

std::size_t Renderer::Impl::drawRuns(const DrawList& l, GLuint buffer, bool colour, std::size_t firstRun,
                                     std::size_t endRun) {
    std::size_t calls = 0;
    const auto& items = l.items();
    for (std::size_t r = firstRun; r < endRun; ++r) {
        const DrawRun& run = l.runs()[r];
        const DrawItem& first = items[run.first];
        const GpuMesh& mesh = meshes[static_cast<int>(first.mesh) + (first.coarse ? 5 : 0)];
        glBindVertexArray(mesh.vao);
        bindInstances(buffer, run.first);
        // The world is seen through a left-handed camera: outward faces wind
        // clockwise on screen, and mirrored items the other way. The sun's view
        // is right-handed, so there it is the other way round.
        glFrontFace(first.mirrored == colour ? GL_CCW : GL_CW);
        if (colour) {
            bool textured = first.material && !first.material->texture.empty();
            glUniform1i(glGetUniformLocation(sceneProgram, "uTextured"), textured ? 1 : 0);
            if (textured) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, materialTexture(*first.material));
            }
            if (first.translucent) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

void Renderer::Impl::drawLitPass(const ViewSetup& view, const ShadowFrame& shadow, const glm::vec3& sun,
                                 RenderStats& stats) {
    const glm::mat4 viewProjection = view.projection * view.view;
    // Into the multisampled view, the view at its own resolution, or straight
    // into the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo ? msaaFbo : sceneFbo ? sceneFbo : frameFbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sceneProgram);
    auto u = [&](const char* name) { return glGetUniformLocation(sceneProgram, name); };
    glUniformMatrix4fv(u("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(u("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
    glm::vec3 sky(view.clearColor);
    glUniform3fv(u("uSunDirection"), 1, glm::value_ptr(sun));
    glUniform3f(u("uSunColor"), Sunlight::color[0], Sunlight::color[1], Sunlight::color[2]);
    glUniform3fv(u("uSkyColor"), 1, glm::value_ptr(sky * 0.6f + glm::vec3(0.1f)));
    glUniform3f(u("uGroundColor"), 0.34f, 0.3f, 0.26f);
    glUniform3fv(u("uEye"), 1, glm::value_ptr(view.eye));
    glUniform3fv(u("uFogColor"), 1, glm::value_ptr(sky));
    glUniform1f(u("uFogDensity"), 3.f / std::max(view.farClip, 1.f));
    glUniform1f(u("uShadowTexel"), 1.f / kShadowSize);
    // The depth bias, in metres, as the map's depth scale has it: a
    // texel's worth facing the sun, four at a grazing angle.
    glUniform2f(u("uShadowBias"), (shadow.texelMetres + 0.005f) / shadow.depthMetres,
                (4 * shadow.texelMetres + 0.01f) / shadow.depthMetres);
    glUniform1i(u("uShadowMap"), 0);
    glUniform1i(u("uTexture"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, white);
    fill(list.items());
    send(instances);

    // The opaque runs and the merged cells in view, each by the far side of
    // its nearest part: nearest first, the ground (which reaches far back) last.
    const auto& runs = list.runs();
    std::size_t opaqueRuns = 0;
    while (opaqueRuns < runs.size() && !list.items()[runs[opaqueRuns].first].translucent) ++opaqueRuns;
    struct Step {
        float key;
        std::size_t run; // when `chunk` is null
        const MergedChunk* chunk;
        float depth; // of a chunk's middle
    };
    std::vector<Step> steps;
    steps.reserve(opaqueRuns + statics.lit().size());
    for (std::size_t r = 0; r < opaqueRuns; ++r) steps.push_back({runs[r].nearest, r, nullptr, 0});
    const auto planes = frustumPlanes(viewProjection);
    for (const auto& [cell, chunk] : statics.lit()) {
        if (!chunk.fullCount || !boxTouches(planes, chunk.lo, chunk.hi)) continue;
        glm::vec3 centre = (chunk.lo + chunk.hi) * 0.5f;
        float radius = glm::length(chunk.hi - chunk.lo) * 0.5f;
        float depth = (view.view * glm::vec4(centre, 1)).z;
        steps.push_back({depth + radius, 0, &chunk, depth});
        stats.visible += chunk.objects;
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.key < b.key; });
    bool constants = false;
    for (const Step& s : steps) {
        if (!s.chunk) {
            stats.drawCalls += drawRuns(list, instances, true, s.run, s.run + 1);
            continue;
        }
        const MergedChunk& c = *s.chunk;
        if (!constants) {
            // World-space vertices: the identity as their constant instance matrix.
            glVertexAttrib4f(3, 1, 0, 0, 0);
            glVertexAttrib4f(4, 0, 1, 0, 0);
            glVertexAttrib4f(5, 0, 0, 1, 0);
            glVertexAttrib4f(6, 0, 0, 0, 1);
            constants = true;
        }
        glUniform1i(u("uTextured"), c.textured ? 1 : 0);
        if (c.textured) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, materialTexture(c.material));
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CW);
        glBindVertexArray(c.vao);
        // A round object draws coarse where its bounding sphere, at the cell's
        // middle, is under about a fortieth of the view's height (as one drawn
        // instanced would; a cell is small enough that its near side is not
        // much nearer).
        const float coarseUnder = 0.015f * s.depth;
        std::size_t full = 0;
        while (full < c.roundRadii.size() && c.roundRadii[full] >= coarseUnder) ++full;
        const std::size_t coarse = c.roundRadii.size() - full;
        if (full) {
            glDrawElements(GL_TRIANGLES, c.fullEnds[full - 1], GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
        }
        const int rest = c.flatCount + (coarse ? c.coarseEnds[coarse - 1] : 0);
        if (rest) {
            glDrawElements(GL_TRIANGLES, rest, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(c.flatFirst) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
    }
    glBindVertexArray(0);
    // See-through ones over all of it, back to front.
    stats.drawCalls += drawRuns(list, instances, true, opaqueRuns, runs.size());
}

} // namespace gw
