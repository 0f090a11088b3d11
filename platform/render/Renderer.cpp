// OpenGL back end: meshes built once, instanced draws per run of the sorted
// draw list, the shadow pass, the batched UI, the multisampled frame.
#include "platform/render/Renderer.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowFrame.h"
#include "platform/render/TextureFit.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/UiBatch.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace gw {
namespace {

constexpr int kShadowSize = 2048;
constexpr GLsizei kInstanceFloats = 20; // world matrix, colour

// A program of the renderer's own shaders; `why` names the failing stage.
GLuint program(bool es, const char* vertex, const char* fragment, std::string& why) {
    return buildShaderProgram(es, vertex, fragment, "a shader", why);
}

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

GLuint uploadTexture(const Texture& given, bool repeat) {
    // A picture beyond the driver's largest texture would upload as nothing
    // (drawn black): it goes up scaled down to fit.
    static const GLint maxSide = [] {
        GLint v = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        return v > 0 ? v : 2048;
    }();
    Texture fitted;
    const bool tooLarge = given.width > maxSide || given.height > maxSide;
    if (tooLarge) fitted = fitTexture(given, maxSide);
    const Texture& t = tooLarge ? fitted : given;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Filtered through levels before the first one arrives: the driver then
    // makes room for all of them at once, rather than for the first alone and
    // again for the whole chain (a second copy of the picture, at the start).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    // The smaller levels are made here, not by glGenerateMipmap (see halveTexture).
    auto below = [](const Texture& above) {
        return above.width > 1 || above.height > 1 ? halveTexture(above) : Texture{};
    };
    GLint n = 0;
    for (Texture level = below(t); level.width > 0; level = below(level))
        glTexImage2D(GL_TEXTURE_2D, ++n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

} // namespace

struct Renderer::Impl {
    std::string contentDir;
    Log& log;
    bool es = false;
    GLuint sceneProgram = 0, shadowProgram = 0, uiProgram = 0;
    int sceneState = 0;             // 0: not needed yet, 1: ready, -1: cannot be had
    std::array<GpuMesh, 10> meshes; // the five built-in meshes, then their coarse versions
    GLuint instances = 0, shadowInstances = 0;
    GLuint shadowFbo = 0, shadowDepth = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    // The 3D view at a lower internal resolution (or the multisampled view
    // resolved), scaled up into the frame.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    int width = 0, height = 0, samples = 0, maxSamples = 0;
    int sceneWidth = 0, sceneHeight = 0, targetSamples = -1;
    RenderQuality quality;
    // Automatic quality: 0 draws as asked, 1 without multisampling, higher
    // levels at lower internal resolutions.
    int level = 0;
    int framesSinceChange = 0, slowFrames = 0, fastFrames = 0;
    // The shadow map of the last frame and what it was drawn from.
    std::vector<float> shadowData;
    glm::mat4 shadowMatrix{0};
    bool shadowValid = false;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0, atlas = 0, white = 0;
    Font font;
    SpriteCache sprites;
    std::map<std::string, GLuint> materialTextures; // by picture path; magenta when it does not decode
    struct CachedTexture {
        std::shared_ptr<const Texture> keep;
        GLuint id = 0;
        long lastUsed = 0;
    };
    std::map<const Texture*, CachedTexture> uiTextures;
    long frameNumber = 0;
    DrawList list, shadowList;
    std::vector<float> instanceData;
    ParticlePass particles;

    Impl(std::string dir, Log& l) : contentDir(std::move(dir)), log(l), sprites(contentDir + "/sprites", l) {}

    ~Impl() {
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

    bool setUp(std::string& why) {
        es = !epoxy_is_desktop_gl();
        int version = epoxy_gl_version();
        if ((!es && version < 33) || (es && version < 30)) {
            why = "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) + (es ? " ES" : "") +
                  " is too old (3.3, or ES 3.0, is needed)";
            return false;
        }
        uiProgram = program(es, shaders::uiVertex, shaders::uiFragment, why);
        if (!uiProgram || !particles.setUp(es, why)) return false;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        releaseShaderCompiler(); // the lit shaders come with the first meshes, if ever
        return setUpUi();
    }

    // What drawing meshes needs, made by the first frame that shows one: a
    // start on widgets alone (the consent screen) neither builds the lit
    // shaders nor holds the shadow map and the multisampled buffers. False
    // (reported once) when it cannot be had; frames then show widgets only.
    bool sceneReady() {
        if (sceneState == 0) {
            std::string why;
            sceneState = setUpScene(why) ? 1 : -1;
            if (sceneState < 0) log.error("render: " + why + "; only widgets are drawn");
        }
        return sceneState > 0;
    }

    bool setUpScene(std::string& why) {
        sceneProgram = program(es, shaders::sceneVertex, shaders::sceneFragment, why);
        shadowProgram = sceneProgram ? program(es, shaders::shadowVertex, shaders::shadowFragment, why) : 0;
        releaseShaderCompiler();
        if (!shadowProgram) return false;
        glGenBuffers(1, &instances);
        glGenBuffers(1, &shadowInstances);
        for (int i = 0; i < 10; ++i)
            buildMesh(meshes[i], buildPrimitiveMesh(static_cast<PrimitiveMesh>(i % 5), i >= 5));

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

    bool setUpUi() {
        // The UI's buffers and the glyph atlas.
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVertices);
        glGenBuffers(1, &uiIndices);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
        glBindVertexArray(0);

        std::string fontWhy;
        bool fontLoaded = false;
        for (const std::string& path : Font::defaultPaths(contentDir))
            if ((fontLoaded = font.load(path, fontWhy))) break;
        if (!fontLoaded) log.error("font: " + fontWhy + "; texts are not drawn");
        for (const std::string& path : Font::defaultBoldPaths(contentDir))
            if (fontLoaded && font.loadBold(path, fontWhy)) break;
        // Each fallback found joins the chain.
        for (const std::string& path : Font::defaultFallbackPaths(contentDir))
            if (fontLoaded && !font.loadFallback(path, fontWhy)) log.error("font: " + fontWhy);
        if (fontLoaded && !font.hasFallback())
            log.info("font: no fallback font (fonts-droid-fallback, fonts-lohit-deva, fonts-arundina); Chinese, "
                     "Japanese, Korean, Devanagari and Thai show as '?'");
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> blank(4, 255);
        bool haveAtlas = font.loaded();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, haveAtlas ? Font::kAtlasWidth : 1, haveAtlas ? Font::kAtlasHeight : 1, 0,
                     GL_RED, GL_UNSIGNED_BYTE, haveAtlas ? font.atlas().data() : blank.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Texture w;
        w.width = w.height = 1;
        w.rgba = {255, 255, 255, 255};
        white = uploadTexture(w, true);
        return true;
    }

    void buildMesh(GpuMesh& m, const MeshData& data) {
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
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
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

    static constexpr float kLevelScales[] = {1.0f, 1.0f, 0.85f, 0.7f, 0.5f};

    int wantedSamples() const { return automatic() && level >= 1 ? 0 : std::max(0, quality.samples); }
    float wantedScale() const {
        float asked = std::clamp(quality.scale, 0.25f, 1.0f);
        return automatic() ? std::min(asked, kLevelScales[level]) : asked;
    }
    bool automatic() const { return quality.automatic; }

    // The frame of w x h, and with `scene` what the 3D view is drawn into.
    void resize(int w, int h, bool scene) {
        float scale = scene ? wantedScale() : 1.0f;
        int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
        int want = scene ? std::min(wantedSamples(), maxSamples) : 0;
        if (w == width && h == height && sw == sceneWidth && sh == sceneHeight && want == targetSamples && frameFbo)
            return;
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

    static void makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h) {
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
    void adapt(double busy, double interval) {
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

    GLuint materialTexture(const Material& m) {
        auto it = materialTextures.find(m.texture);
        if (it != materialTextures.end()) return it->second;
        std::shared_ptr<const Texture> t;
        bool inside = m.texture.find("..") == std::string::npos && m.texture.front() != '/';
        if (inside) t = SpriteCache::decodeFile(contentDir + "/" + m.texture);
        if (!t) {
            log.error("material \"" + m.name + "\": picture \"" + m.texture +
                      "\" is missing or does not decode; shown magenta");
            t = SpriteCache::missing();
        }
        GLuint id = uploadTexture(*t, true);
        materialTextures[m.texture] = id;
        return id;
    }

    // Fills the instance buffer with the items' matrices and colours.
    void upload(GLuint buffer, const std::vector<DrawItem>& items) {
        fill(items);
        send(buffer);
    }
    // With `thinnest`, what is thinner than that across (a rope, a pole, a
    // rail, a board's edge) casts as if that thick: thinner than about two
    // shadow-map texels, a shadow falls into a dashed line as it crosses them.
    void fill(const std::vector<DrawItem>& items, float thinnest = 0) {
        instanceData.resize(items.size() * kInstanceFloats);
        float* out = instanceData.data();
        for (const DrawItem& item : items) {
            glm::mat4 world = item.world;
            if (thinnest > 0 && item.mesh != PrimitiveMesh::Plane)
                for (int axis = 0; axis < 3; ++axis) {
                    // The built-in meshes are a unit across (cylinders and capsules two high).
                    bool tall =
                        axis == 1 && (item.mesh == PrimitiveMesh::Cylinder || item.mesh == PrimitiveMesh::Capsule);
                    float across = glm::length(glm::vec3(world[axis])) * (tall ? 2.0f : 1.0f);
                    if (across > 0 && across < thinnest) world[axis] *= thinnest / across;
                }
            const float* m = glm::value_ptr(world);
            std::copy(m, m + 16, out);
            Color c = item.material ? item.material->color : Color{1, 0, 1, 1};
            out[16] = c.r, out[17] = c.g, out[18] = c.b, out[19] = c.a;
            out += kInstanceFloats;
        }
    }
    void send(GLuint buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, instanceData.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
        glBufferData(GL_ARRAY_BUFFER, instanceData.size() * sizeof(float), instanceData.data(), GL_STREAM_DRAW);
    }

    void bindInstances(GLuint buffer, std::size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const GLsizei stride = kInstanceFloats * sizeof(float);
        for (GLuint a = 0; a < 5; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>((first * kInstanceFloats + a * 4) * sizeof(float)));
    }

    std::size_t drawRuns(const DrawList& l, GLuint buffer, bool colour) {
        std::size_t calls = 0;
        const auto& items = l.items();
        for (const DrawRun& run : l.runs()) {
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

    std::unique_ptr<DebugDraw> debugDraw; // made on first use, on the renderer's context
    bool debugDrawOn = false;

    void render(const Context& ctx, int w, int h, RenderStats& stats) {
        ++frameNumber;
        list.gather(ctx);
        // Widgets alone need none of the 3D view's buffers; debug wires do.
        const bool scene = (!list.all().empty() || debugDrawOn) && sceneReady();
        resize(std::max(w, 1), std::max(h, 1), scene);
        stats = {};
        stats.samples = samples;
        stats.es = es;
        stats.scale = float(sceneWidth) / float(width);
        ViewSetup view = DrawList::findView(ctx, float(width) / float(height));
        stats.objects = list.all().size();
        if (scene)
            drawScene(ctx, view, stats);
        else {
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
            glViewport(0, 0, width, height);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Particles before an empty sky still show.
            stats.drawCalls += particles.draw(ctx, view, view.projection * view.view, false);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glViewport(0, 0, width, height);
        stats.drawCalls += drawUi(ctx);
        stats.drawCalls += particles.draw(ctx, view, view.projection * view.view, true);

        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Pictures no widget showed for a while are let go, and at once those
        // nothing but this cache holds any more (a text size's glyph atlas
        // that grew, or a size no longer drawn): they can never be drawn again.
        for (auto it = uiTextures.begin(); it != uiTextures.end();)
            if (frameNumber - it->second.lastUsed > 120 || it->second.keep.use_count() == 1) {
                glDeleteTextures(1, &it->second.id);
                it = uiTextures.erase(it);
            } else {
                ++it;
            }
        stats.pictures = uiTextures.size();
    }

    // The meshes: the shadow pass, then the lit pass, into the frame.
    void drawScene(const Context& ctx, const ViewSetup& view, RenderStats& stats) {
        glm::mat4 viewProjection = view.projection * view.view;
        list.cullAndSort(list.all(), viewProjection, view.view);
        stats.visible = list.items().size();

        // The sun, and an orthographic view of it fitted to the part of the
        // view that can show shadows.
        const glm::vec3 sun =
            glm::normalize(glm::vec3(Sunlight::direction[0], Sunlight::direction[1], Sunlight::direction[2]));
        ShadowFrame shadow = fitShadowFrame(view, float(width) / float(height), sun, list.all(), kShadowSize);
        const glm::mat4& lightViewProjection = shadow.viewProjection;
        shadowList.cullAndSort(list.all(), lightViewProjection, lightViewProjection, true);

        // Shadow pass: the faces towards the sun cast (a closed mesh's outline
        // is the same). Where neither the sun's view nor a caster changed
        // since the last frame, the map it left is still right.
        fill(shadowList.items(), 2 * shadow.texelMetres);
        stats.shadowReused = shadowValid && shadowMatrix == lightViewProjection && shadowData == instanceData;
        if (!stats.shadowReused) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, kShadowSize, kShadowSize);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_BLEND);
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
            stats.drawCalls += drawRuns(shadowList, shadowInstances, false);
            glDisable(GL_POLYGON_OFFSET_FILL);
            shadowData.swap(instanceData);
            shadowMatrix = lightViewProjection;
            shadowValid = true;
        }

        // The lit pass into the multisampled view, the view at its own
        // resolution, or straight into the frame.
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
        glUniformMatrix4fv(u("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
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
        upload(instances, list.items());
        stats.drawCalls += drawRuns(list, instances, true);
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

    GLuint uiTexture(const std::shared_ptr<const Texture>& t) {
        CachedTexture& c = uiTextures[t.get()];
        if (!c.id) {
            c.keep = t;
            c.id = uploadTexture(*t, false);
        }
        c.lastUsed = frameNumber;
        return c.id;
    }

    std::size_t drawUi(const Context& ctx) {
        UiDrawData data = buildUiDrawData(ctx, {float(width), float(height)}, font.loaded() ? &font : nullptr, sprites);
        for (const std::string& w : data.warnings) log.error(w);
        if (data.indices.empty()) return 0;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Set here too: a frame of widgets alone (the consent screen) has no scene pass to set it.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(uiProgram);
        glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), float(width), float(height));
        glUniform1i(glGetUniformLocation(uiProgram, "uAtlas"), 0);
        glUniform1i(glGetUniformLocation(uiProgram, "uImage"), 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(UiVertex), data.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t), data.indices.data(),
                     GL_STREAM_DRAW);
        std::size_t calls = 0;
        for (const UiCommand& c : data.commands) {
            if (c.indexCount == 0) continue;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, c.texture ? uiTexture(c.texture) : white);
            auto x = static_cast<GLint>(std::floor(c.scissor.x0)), y = static_cast<GLint>(std::floor(c.scissor.y0));
            auto sw = static_cast<GLsizei>(std::ceil(c.scissor.x1) - x),
                 sh = static_cast<GLsizei>(std::ceil(c.scissor.y1) - y);
            glScissor(x, y, std::max(sw, 0), std::max(sh, 0));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(c.firstIndex) * sizeof(std::uint32_t)));
            ++calls;
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        return calls;
    }
};

void Renderer::addSpriteFolder(const std::string& folder) { impl_->sprites.addFolder(folder); }

std::unique_ptr<Renderer> Renderer::create(const std::string& contentDir, Log& log, std::string& why) {
    auto impl = std::make_unique<Impl>(contentDir, log);
    if (!impl->setUp(why)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::render(const Context& ctx, int width, int height) { impl_->render(ctx, width, height, stats_); }
void Renderer::setDebugDraw(bool on) { impl_->debugDrawOn = on; }
bool Renderer::debugDraw() const { return impl_->debugDrawOn; }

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
    if (!impl_->frameFbo) return t;
    t.width = impl_->width;
    t.height = impl_->height;
    t.rgba.resize(std::size_t(t.width) * t.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frameFbo);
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

bool writePng(const std::string& path, const Texture& image, std::string& why) {
    if (image.width <= 0 || image.height <= 0) return why = "there is no frame to write", false;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return why = "cannot write " + path, false;
    return true;
}

} // namespace gw
