// The renderer's frame: setting up on the context, the passes in order (shadow, lit, particles,
// debug wires, widgets), showing the frame and reading it back.
#include "platform/render/Renderer.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>

namespace gw {
namespace {

// Whether the window this context draws into is w x h pixels.
bool windowIs(int w, int h) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int ww = 0, wh = 0;
    if (window) SDL_GL_GetDrawableSize(window, &ww, &wh);
    return window && ww == w && wh == h;
}

} // namespace

Renderer::Impl::Impl(std::string dir, Log& l)
    : contentDir(std::move(dir)), log(l), sprites(contentDir + "/sprites", l) {}

Renderer::Impl::~Impl() {
    for (auto& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    GLuint buffers[] = {instances, shadowInstances, uiVertices, uiIndices};
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &uiVao);
    for (auto& [path, id] : materialTextures) glDeleteTextures(1, &id);
    for (auto& [t, c] : uiTextures) glDeleteTextures(1, &c.id);
    GLuint textures[] = {shadowDepth, frameColor, atlas, white};
    glDeleteTextures(4, textures);
    GLuint rbs[] = {msaaColor, msaaDepth, frameDepth, sceneDepth};
    glDeleteRenderbuffers(4, rbs);
    glDeleteTextures(1, &sceneColor);
    GLuint fbos[] = {shadowFbo, msaaFbo, frameFbo, sceneFbo};
    glDeleteFramebuffers(4, fbos);
    glDeleteProgram(sceneProgram);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(uiProgram);
}

bool Renderer::Impl::setUp(std::string& why) {
    es = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    if ((!es && version < 33) || (es && version < 30)) {
        why = "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) + (es ? " ES" : "") +
              " is too old (3.3, or ES 3.0, is needed)";
        return false;
    }
    uiProgram = buildShaderProgram(es, shaders::uiVertex, shaders::uiFragment, "a shader", why);
    if (!uiProgram || !particles.setUp(es, why)) return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    releaseShaderCompiler(); // the lit shaders come with the first meshes, if ever
    return setUpUi();
}

// What drawing meshes needs, made by the first frame that shows one: a
// start on widgets alone (the consent screen) neither builds the lit
// shaders nor holds the shadow map and the multisampled buffers. False
// (reported once) when it cannot be had; frames then show widgets only.
bool Renderer::Impl::sceneReady() {
    if (sceneState == 0) {
        std::string why;
        sceneState = setUpScene(why) ? 1 : -1;
        if (sceneState < 0) log.error("render: " + why + "; only widgets are drawn");
    }
    return sceneState > 0;
}

bool Renderer::Impl::setUpScene(std::string& why) {
    sceneProgram = buildShaderProgram(es, shaders::sceneVertex, shaders::sceneFragment, "a shader", why);
    shadowProgram =
        sceneProgram ? buildShaderProgram(es, shaders::shadowVertex, shaders::shadowFragment, "a shader", why) : 0;
    releaseShaderCompiler();
    if (!shadowProgram) return false;
    glGenBuffers(1, &instances);
    glGenBuffers(1, &shadowInstances);
    for (int i = 0; i < 10; ++i) buildMesh(meshes[i], buildPrimitiveMesh(static_cast<PrimitiveMesh>(i % 5), i >= 5));
    return setUpShadowMap(why);
}

void Renderer::Impl::render(const Context& ctx, int w, int h, RenderStats& stats) {
    ++frameNumber;
    list.gather(ctx);
    // Widgets alone need none of the 3D view's buffers; debug wires do.
    const bool scene = (!list.all().empty() || debugDrawOn) && sceneReady();
    // Until a 3D view first needs the frame's buffers, widgets go straight
    // into the window: no off-screen frame held (a screen's worth of colour
    // and depth) and no copy of it per frame. Once built they stay in use.
    // Only where the frame is the window's own size: a frame asked at another
    // size (tests, benchmarks) is drawn off-screen as before.
    direct = !scene && !frameFbo && windowIs(w, h);
    if (direct) {
        width = sceneWidth = std::max(w, 1);
        height = sceneHeight = std::max(h, 1);
        samples = 0;
    } else {
        resize(std::max(w, 1), std::max(h, 1), scene);
    }
    const GLuint target = direct ? 0 : frameFbo;
    stats = {};
    stats.samples = samples;
    stats.es = es;
    stats.scale = float(sceneWidth) / float(width);
    ViewSetup view = DrawList::findView(ctx, float(width) / float(height));
    stats.objects = list.all().size();
    if (scene)
        drawScene(ctx, view, stats);
    else {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Particles before an empty sky still show.
        stats.drawCalls += particles.draw(ctx, view, view.projection * view.view, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    stats.drawCalls += drawUi(ctx);
    stats.drawCalls += particles.draw(ctx, view, view.projection * view.view, true);

    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // Drawn to the end now, as the copy from the frame's buffer waited
        // before: where showing the frame waits for nothing (an off-screen
        // surface, no vsync), software GL would queue frame after frame of
        // drawing, and their buffers with it (hundreds of MB in a script run).
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    releaseUnusedUiTextures();
    stats.pictures = uiTextures.size();
}

// The meshes: the still ones merged, the shadow pass, then the lit pass, into
// the frame.
void Renderer::Impl::drawScene(const Context& ctx, const ViewSetup& view, RenderStats& stats) {
    const glm::mat4 viewProjection = view.projection * view.view;
    statics.update(list.all(), quality.mergeStatic, moving);
    stats.merged = statics.mergedObjects();
    list.cullAndSort(moving, viewProjection, view.view);
    stats.visible = list.items().size();

    const glm::vec3 sun =
        glm::normalize(glm::vec3(Sunlight::direction[0], Sunlight::direction[1], Sunlight::direction[2]));
    const ShadowFrame shadow = drawShadowPass(view, sun, stats);
    drawLitPass(view, shadow, sun, stats);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    stats.drawCalls += particles.draw(ctx, view, viewProjection, false);

    if (debugDrawOn) {
        if (!debugDraw) debugDraw = std::make_unique<DebugDraw>(es);
        debugDraw->draw(ctx, viewProjection);
    }

    // The view into the frame: resolved, then scaled up when drawn smaller.
    if (msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo ? sceneFbo : frameFbo);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (sceneFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
}

void Renderer::addSpriteFolder(const std::string& folder) { impl_->sprites.addFolder(folder); }

// The GL context must be current already. On failure the half-made Impl is destroyed here and the
// caller gets null with the reason in `why`.
std::unique_ptr<Renderer> Renderer::create(const std::string& contentDir, Log& log, std::string& why) {
    auto impl = std::make_unique<Impl>(contentDir, log);
    if (!impl->setUp(why)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

void Renderer::render(const Context& ctx, int width, int height) { impl_->render(ctx, width, height, stats_); }
void Renderer::setDebugDraw(bool on) { impl_->debugDrawOn = on; }
bool Renderer::debugDraw() const { return impl_->debugDrawOn; }

// Blocks until GL has carried out all commands given so far.
void Renderer::finish() { glFinish(); }

void Renderer::setQuality(const RenderQuality& quality) {
    impl_->quality = quality;
    impl_->level = 0;
    impl_->framesSinceChange = impl_->slowFrames = impl_->fastFrames = 0;
}

const RenderQuality& Renderer::quality() const { return impl_->quality; }

void Renderer::adapt(double busySeconds, double intervalSeconds) { impl_->adapt(busySeconds, intervalSeconds); }

Texture Renderer::readPixels() const {
    Texture t;
    if (!impl_->frameFbo && !impl_->direct) return t;
    t.width = impl_->width;
    t.height = impl_->height;
    t.rgba.resize(std::size_t(t.width) * t.height * 4);
    // A frame drawn straight into the window is read from the window's back
    // buffer: the frame just drawn, not yet shown.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->direct ? 0 : impl_->frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom to top; pictures run top to bottom.
    std::size_t row = std::size_t(t.width) * 4;
    for (int y = 0; y < t.height / 2; ++y)
        std::swap_ranges(t.rgba.begin() + y * row, t.rgba.begin() + (y + 1) * row, t.rgba.end() - (y + 1) * row);
    for (std::size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255; // the frame is opaque
    return t;
}

// Expects 4 bytes a pixel in rows without padding, top row first, as readPixels gives them.
bool writePng(const std::string& path, const Texture& image, std::string& why) {
    if (image.width <= 0 || image.height <= 0) return why = "there is no frame to write", false;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return why = "cannot write " + path, false;
    return true;
}

} // namespace gw
