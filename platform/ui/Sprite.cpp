// Sprites cut from textures.
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Cuts a rectangle out of a texture and gives it back as texture coordinates. Create refuses
// textures without matching pixels and rectangles without area, so uv can divide by the texture's
// size unchecked. The sprite shares ownership of its texture.
std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, SpriteRect rect, Vec2 pivot) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() != std::size_t(texture->width) * texture->height * 4)
        return nullptr;
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return nullptr;
    const float w = float(texture->width), h = float(texture->height);
    // Edges are clamped, not the width: x -10 and width 30 on a 100-wide texture run from 0 to 20,
    // so the width becomes 20.
    float x0 = std::clamp(rect.x, 0.f, w), x1 = std::clamp(rect.x + rect.width, 0.f, w);
    float y0 = std::clamp(rect.y, 0.f, h), y1 = std::clamp(rect.y + rect.height, 0.f, h);
    // Also catches negative sizes and rectangles wholly outside the texture.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = {x0, y0, x1 - x0, y1 - y0};
    s->pivot_ = {std::isfinite(pivot.x) ? pivot.x : 0.5f, std::isfinite(pivot.y) ? pivot.y : 0.5f};
    return s;
}

void Sprite::uv(float& u0, float& v0, float& u1, float& v1) const {
    const float w = float(texture_->width), h = float(texture_->height);
    u0 = rect_.x / w;
    u1 = (rect_.x + rect_.width) / w;
    // The rectangle counts from the bottom row; the texture's rows run from the top.
    v0 = 1 - (rect_.y + rect_.height) / h;
    // In a 100-high texture, y 0 and height 25 give v0 0.75 and v1 1, the bottom quarter.
    v1 = 1 - rect_.y / h;
}

} // namespace gw
