// The shadow pass: the sun's depth map fitted to the view, cast by the merged still geometry and
// the moving objects instanced, drawn again only when the sun's view or a caster changed.
#include "platform/render/RendererImpl.h"

#include <glm/gtc/type_ptr.hpp>

namespace gw {

bool Renderer::Impl::setUpShadowMap(std::string& why) {
    // The sun's depth map, compared in the shader with linear filtering.
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        why = "the shadow map cannot be made";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

ShadowFrame Renderer::Impl::drawShadowPass(const ViewSetup& view, const glm::vec3& sun, RenderStats& stats) {
    // An orthographic view of the sun fitted to the part of the view that can
    // show shadows; every object counts for how far towards the sun it reaches.
    ShadowFrame shadow = fitShadowFrame(view, float(width) / float(height), sun, list.all(), kShadowSize);
    const glm::mat4& lightViewProjection = shadow.viewProjection;
    shadowList.cullAndSort(moving, lightViewProjection, lightViewProjection, true);
    // What is thinner than about two texels casts as if that thick.
    const float thinnest = 2 * shadow.texelMetres;
    statics.updateShadow(thinnest);

    // Where neither the sun's view nor a caster changed since the last frame,
    // the map it left is still right.
    fill(shadowList.items(), thinnest);
    stats.shadowReused = shadowValid && shadowMatrix == lightViewProjection && shadowData == instanceData &&
                         shadowStaticVersion == statics.shadowVersion();
    if (stats.shadowReused) return shadow;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // The faces towards the sun cast (a closed mesh's outline is the same).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    send(shadowInstances);
    stats.drawCalls += drawRuns(shadowList, shadowInstances, false, 0, shadowList.runs().size());

    // The merged casters: world-space vertices, the identity as their
    // (constant) instance matrix; the sun's view is right-handed, so their
    // outward faces wind counter-clockwise.
    const auto planes = frustumPlanes(lightViewProjection);
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glFrontFace(GL_CCW);
    for (const auto& [cell, chunk] : statics.shadow()) {
        if (!chunk.fullCount || !boxTouches(planes, chunk.lo, chunk.hi)) continue;
        glBindVertexArray(chunk.vao);
        glDrawElements(GL_TRIANGLES, chunk.fullCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowData.swap(instanceData);
    shadowMatrix = lightViewProjection;
    shadowStaticVersion = statics.shadowVersion();
    shadowValid = true;
    return shadow;
}

} // namespace gw
