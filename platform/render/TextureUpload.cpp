// Pictures on the GPU: material textures (kept for the run, magenta where a
// picture is missing) and the widgets' pictures (let go once unused).
#include "platform/core/Log.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/TextureFit.h"

#include <algorithm>
#include <cmath>

namespace gw {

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

GLuint Renderer::Impl::materialTexture(const Material& m) {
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

namespace {

// The longest side a sprite needs on the GPU in a frame of w x h: enough to
// cover the whole frame at its own proportions (a background), rounded up to
// a step so that a window dragged larger does not upload it anew every
// frame; 0 for its full size.
int neededSide(const Texture& t, int w, int h) {
    if (t.width <= 0 || t.height <= 0) return 0;
    const double cover = std::max(double(w) / t.width, double(h) / t.height);
    constexpr int kStep = 128;
    const int side = (int(std::ceil(std::max(t.width, t.height) * cover)) + kStep - 1) / kStep * kStep;
    return side >= std::max(t.width, t.height) ? 0 : side;
}

} // namespace

GLuint Renderer::Impl::uiTexture(const std::shared_ptr<const Texture>& t) {
    CachedTexture& c = uiTextures[t.get()];
    // A sprite larger than the frame goes up at the size that covers the
    // frame (a 1920 x 1080 background in a 1280 x 720 window: less than half
    // the memory), again larger when the frame outgrows it.
    const bool sprite = sprites.holds(*t);
    const int side = sprite ? neededSide(*t, width, height) : 0;
    if (c.id && c.side != 0 && (side == 0 || side > c.side)) {
        glDeleteTextures(1, &c.id);
        c.id = 0;
    }
    if (!c.id) {
        c.keep = t;
        // A sprite's pixels are let go once on the GPU (its size is all the
        // widgets need); a later upload decodes them again.
        std::shared_ptr<const Texture> pixels = sprites.pixels(t);
        c.side = side > 0 && pixels->width == t->width && pixels->height == t->height ? side : 0;
        if (c.side) {
            // The full-size pixels go before the upload: they and the GPU's
            // copy are never held at once.
            Texture fitted = fitTexture(*pixels, c.side);
            pixels.reset();
            sprites.letGoOfPixels(*t);
            c.id = uploadTexture(fitted, false);
        } else {
            c.id = uploadTexture(*pixels, false);
            sprites.letGoOfPixels(*t);
        }
    }
    c.lastUsed = frameNumber;
    return c.id;
}

// Pictures no widget showed for a while are let go, and at once those
// nothing but this cache holds any more (a text size's glyph atlas that
// grew, or a size no longer drawn): they can never be drawn again.
void Renderer::Impl::releaseUnusedUiTextures() {
    for (auto it = uiTextures.begin(); it != uiTextures.end();)
        if (frameNumber - it->second.lastUsed > 120 || it->second.keep.use_count() == 1) {
            glDeleteTextures(1, &it->second.id);
            it = uiTextures.erase(it);
        } else {
            ++it;
        }
}

} // namespace gw
