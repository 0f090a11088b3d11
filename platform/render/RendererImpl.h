// The renderer's state on its GL context, shared by the files that draw with it
// (Renderer, FrameTargets, TextureUpload, ShadowPass, LitPass, UiPass); theirs alone.
#pragma once

#include "platform/render/DebugDraw.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadowFrame.h"
#include "platform/render/StaticBatch.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteCache.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Log;
struct MeshData;

constexpr int kShadowSize = 2048;
constexpr GLsizei kInstanceFloats = 20; // world matrix, colour

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

// A picture as a mipmapped GL texture (scaled down first where it exceeds the
// driver's largest side); `repeat` wraps it, otherwise it clamps.
GLuint uploadTexture(const Texture& given, bool repeat);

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
    bool direct = false; // the last frame went straight into the window (widgets alone, no frame buffers yet)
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
    std::uint64_t shadowStaticVersion = 0;
    bool shadowValid = false;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0, atlas = 0, white = 0;
    Font font;
    SpriteCache sprites;
    std::map<std::string, GLuint> materialTextures; // by picture path; magenta when it does not decode
    struct CachedTexture {
        std::shared_ptr<const Texture> keep;
        GLuint id = 0;
        long lastUsed = 0;
        int side = 0; // the longest side it went up at when scaled down; 0: its own size
    };
    std::map<const Texture*, CachedTexture> uiTextures;
    long frameNumber = 0;
    DrawList list, shadowList;
    std::vector<DrawItem> moving; // this frame's items that are not merged: drawn instanced
    StaticBatch statics;
    std::vector<float> instanceData;
    ParticlePass particles;
    std::unique_ptr<DebugDraw> debugDraw; // made on first use, on the renderer's context
    bool debugDrawOn = false;

    Impl(std::string dir, Log& l);
    ~Impl();

    // Renderer.cpp: setting up, the frame.
    bool setUp(std::string& why);
    bool sceneReady();
    bool setUpScene(std::string& why);
    void render(const Context& ctx, int w, int h, RenderStats& stats);
    void drawScene(const Context& ctx, const ViewSetup& view, RenderStats& stats);

    // FrameTargets.cpp: the frame's buffers at the quality asked, and the
    // automatic quality.
    int wantedSamples() const;
    float wantedScale() const;
    bool automatic() const { return quality.automatic; }
    void resize(int w, int h, bool scene);
    static void makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h);
    void adapt(double busy, double interval);

    // TextureUpload.cpp: the pictures of materials and widgets on the GPU.
    GLuint materialTexture(const Material& m);
    GLuint uiTexture(const std::shared_ptr<const Texture>& t);
    void releaseUnusedUiTextures();

    // ShadowPass.cpp: the sun's depth map.
    bool setUpShadowMap(std::string& why);
    ShadowFrame drawShadowPass(const ViewSetup& view, const glm::vec3& sun, RenderStats& stats);

    // LitPass.cpp: the meshes lit, shadowed and fogged, instanced or merged.
    void buildMesh(GpuMesh& m, const MeshData& data);
    void fill(const std::vector<DrawItem>& items, float thinnest = 0);
    void send(GLuint buffer);
    void bindInstances(GLuint buffer, std::size_t first);
    std::size_t drawRuns(const DrawList& l, GLuint buffer, bool colour, std::size_t firstRun, std::size_t endRun);
    void drawLitPass(const ViewSetup& view, const ShadowFrame& shadow, const glm::vec3& sun, RenderStats& stats);

    // UiPass.cpp: the widgets over the frame.
    bool setUpUi();
    std::size_t drawUi(const Context& ctx);
};

} // namespace gw
