// A sprite made in code: a rectangle of a texture, in pixels, and a pivot. What
// an image shows when a picture arrives at run time (a native ad's image).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Texture.h"

#include <memory>

namespace gw {

// A rectangle of a texture in pixels, its origin at the texture's bottom left.
struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Sprite {
public:
    // A sprite of `rect` of `texture` (cut to the texture's bounds), `pivot` in
    // parts of the rectangle ((0.5, 0.5): its centre). Null for a texture that
    // is missing or holds no pixels, and for a rectangle with no area inside it.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, SpriteRect rect, Vec2 pivot);

    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    const SpriteRect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    // The sprite's size in pixels: its rectangle's.
    Vec2 size() const { return {rect_.width, rect_.height}; }
    // The rectangle as texture coordinates: (u0, v0) at the top left, (u1, v1)
    // at the bottom right, v running down the texture's rows.
    void uv(float& u0, float& v0, float& u1, float& v1) const;

private:
    std::shared_ptr<const Texture> texture_;
    SpriteRect rect_;
    Vec2 pivot_{0.5f, 0.5f};
};

} // namespace gw
