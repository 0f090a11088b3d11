// The frame's buffers at the quality asked (multisampling, the 3D view's
// internal resolution), and the automatic quality that trades them for time.
#include "platform/core/Log.h"
#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {
constexpr float kLevelScales[] = {1.0f, 1.0f, 0.85f, 0.7f, 0.5f};
} // namespace

int Renderer::Impl::wantedSamples() const { return automatic() && level >= 1 ? 0 : std::max(0, quality.samples); }

float Renderer::Impl::wantedScale() const {
    float asked = std::clamp(quality.scale, 0.25f, 1.0f);
    return automatic() ? std::min(asked, kLevelScales[level]) : asked;
}

// The frame of w x h, and with `scene` what the 3D view is drawn into.
void Renderer::Impl::resize(int w, int h, bool scene) {
    float scale = scene ? wantedScale() : 1.0f;
    int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
    int want = scene ? std::min(wantedSamples(), maxSamples) : 0;
    if (w == width && h == height && sw == sceneWidth && sh == sceneHeight && want == targetSamples && frameFbo) return;
    width = w;
    height = h;
    sceneWidth = sw;
    sceneHeight = sh;
    targetSamples = want;
    GLuint rbs[] = {msaaColor, msaaDepth, frameDepth, sceneDepth};
    glDeleteRenderbuffers(4, rbs);
    GLuint textures[] = {frameColor, sceneColor};
    glDeleteTextures(2, textures);
    GLuint fbos[] = {msaaFbo, frameFbo, sceneFbo};
    glDeleteFramebuffers(3, fbos);
    msaaColor = msaaDepth = frameDepth = frameColor = msaaFbo = frameFbo = 0;
    sceneColor = sceneDepth = sceneFbo = 0;

    // The frame that is shown and read back.
    makeTarget(frameFbo, frameColor, frameDepth, w, h);
    // The 3D view at its own resolution, when that is not the frame's.
    if (sw != w || sh != h) makeTarget(sceneFbo, sceneColor, sceneDepth, sw, sh);

    // Multisampling where asked and the context has it, resolved at the
    // view's resolution.
    samples = want;
    if (samples > 1) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log.error("render: multisampling is not available; drawing without it");
            glDeleteFramebuffers(1, &msaaFbo);
            msaaFbo = 0;
            samples = 0;
        }
    } else {
        samples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h) {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Automatic quality: a level down after four frames in a row over the
// interval, a level up after a second and a half of frames well within it
// (each level costs some 1.3 to 1.5 times the one below, so half the
// interval leaves room). The first frames after a change are not judged:
// they build the buffers and shader variants it needs.
void Renderer::Impl::adapt(double busy, double interval) {
    if (!automatic() || !(busy >= 0) || !(interval > 0)) return;
    if (++framesSinceChange <= 2) return;
    slowFrames = busy > interval * 1.02 ? slowFrames + 1 : 0;
    fastFrames = busy < interval * 0.5 ? fastFrames + 1 : 0;
    constexpr int kLevels = int(sizeof kLevelScales / sizeof kLevelScales[0]);
    int next = slowFrames >= 4 ? level + 1 : fastFrames >= 90 ? level - 1 : level;
    if (next == level || next < 0 || next >= kLevels) return;
    level = next;
    framesSinceChange = slowFrames = fastFrames = 0;
}

} // namespace gw
