// The OpenGL renderer: draws the model of a run (meshes lit by a sun with a
// filtered shadow map fitted to the view, sky and ground ambient, distance
// fog, multisampling and an internal resolution as the quality asks) and its
// widgets over it at full resolution, into an off-screen frame that is shown
// on the window and can be read back for a screenshot.
// Needs a current OpenGL 3.3 (or ES 3.0) context; the same code runs on both.
#pragma once

#include "platform/core/Texture.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Font.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Context;
class Log;
class SpriteCache;

// The light of every scene: the direction towards the sun (from above and
// behind the default view, to its left) and its colour.
struct Sunlight {
    static constexpr float direction[3] = {-0.4f, 0.8f, -0.45f}; // normalised where used
    static constexpr float color[3] = {0.95f, 0.9f, 0.8f};
};

// How finely the 3D view is drawn: its multisampling (0: none; the context's
// limit bounds it) and the scale of its internal resolution, upscaled to the
// frame (widgets are always drawn at the frame's own resolution). Automatic:
// the renderer gives up multisampling, then resolution, while frames take
// longer than the display's interval, and takes them back when there is room
// (adapt()).
struct RenderQuality {
    int samples = 4;
    float scale = 1; // 0.25 to 1
    bool automatic = false;
    // Still objects drawn from merged world-space buffers (StaticBatch); off,
    // every object is drawn instanced (the same picture, for comparing).
    bool mergeStatic = true;
};

struct RenderStats {
    std::size_t objects = 0;   // drawable items in the model
    std::size_t visible = 0;   // after culling (merged ones by their cells)
    std::size_t merged = 0;    // objects held in the merged buffers
    std::size_t drawCalls = 0; // this frame, shadow pass included
    int samples = 0;           // multisampling of the frame
    bool es = false;           // drawn through OpenGL ES
    std::size_t pictures = 0;  // UI pictures (sprites, glyph atlases) held on the GPU after the frame
    float scale = 1;           // internal resolution of the 3D view, of the frame's
    bool shadowReused = false; // the shadow map of the frame before served: nothing it shows changed
};

class Renderer {
public:
    // Sets the renderer up on the current context; null with `why` when the
    // context is older than OpenGL 3.3 / ES 3.0 or a shader does not build.
    static std::unique_ptr<Renderer> create(const std::string& contentDir, Log& log, std::string& why);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the run's model and widgets into a frame of `width` x `height`
    // pixels and copies it to the window's framebuffer.
    void render(const Context& ctx, int width, int height);
    // A further folder of sprites, searched after the content folder's (the
    // SDK's own pictures).
    void addSpriteFolder(const std::string& folder);
    // Waits until the frame's drawing is done (for measuring).
    void finish();
    // The quality asked for; the frames after it draw with it.
    void setQuality(const RenderQuality& quality);
    const RenderQuality& quality() const;
    // In automatic quality: the last frame kept the program busy for
    // `busySeconds` of a display interval of `intervalSeconds`.
    void adapt(double busySeconds, double intervalSeconds);
    // The last rendered frame, rows top to bottom.
    Texture readPixels() const;
    const RenderStats& stats() const { return stats_; }
    // Debug drawing (platform/render/DebugDraw.h): wire boxes over the model,
    // under the widgets; off by default.
    void setDebugDraw(bool on);
    bool debugDraw() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

// Writes RGBA pixels as a PNG file; false with `why` on failure.
bool writePng(const std::string& path, const Texture& image, std::string& why);

} // namespace gw
