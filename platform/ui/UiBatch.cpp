// Turning images, raw images, texts and joysticks into batched quads.
#include "platform/ui/UiBatch.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

constexpr float kPi = 3.14159265358979f;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Texture coordinates of a picture: (u0, v0) at its top left, (u1, v1) at its bottom right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class Builder {
public:
    Builder(UiDrawData& out, Vec2 screen, const Font* font)
        : out_(out), screen_{0, 0, screen.x, screen.y}, font_(font) {}

    void use(std::shared_ptr<const Texture> texture, const UiRect& scissor) {
        const Texture* key = texture.get();
        bind({key, nullptr, -1}, std::move(texture), nullptr, scissor);
    }

    // Glyphs of page `page` of `face`: the page's picture is taken once the
    // frame's glyphs are all in, so every command of the frame that samples
    // the page shares the one picture.
    void useGlyphs(const std::shared_ptr<Font::Face>& face, int page, const UiRect& scissor) {
        bind({nullptr, face.get(), page}, nullptr, face, scissor);
    }

    // Every glyph command gets its page's picture.
    void finish() {
        for (auto& [command, face] : pending_) out_.commands[command].texture = face->texture(bound_[command].page);
        pending_.clear();
    }

private:
    // What a command samples: a picture, a glyph page, or nothing yet (plain quads only).
    struct Bound {
        const Texture* texture = nullptr;
        const Font::Face* face = nullptr;
        int page = -1;
        bool none() const { return !texture && !face; }
        bool operator==(const Bound& o) const { return texture == o.texture && face == o.face && page == o.page; }
    };

    void bind(Bound key, std::shared_ptr<const Texture> texture, const std::shared_ptr<Font::Face>& face,
              const UiRect& scissor) {
        if (!out_.commands.empty()) {
            UiCommand& last = out_.commands.back();
            Bound& lastKey = bound_.back();
            bool sameScissor = last.scissor.x0 == scissor.x0 && last.scissor.y0 == scissor.y0 &&
                               last.scissor.x1 == scissor.x1 && last.scissor.y1 == scissor.y1;
            if (sameScissor && (key.none() || lastKey.none() || lastKey == key)) {
                if (lastKey.none() && !key.none()) {
                    lastKey = key;
                    last.texture = std::move(texture);
                    if (face) pending_.emplace_back(out_.commands.size() - 1, face);
                }
                return;
            }
        }
        UiCommand c;
        c.texture = std::move(texture);
        c.scissor = scissor;
        c.firstIndex = static_cast<std::uint32_t>(out_.indices.size());
        out_.commands.push_back(std::move(c));
        bound_.push_back(key);
        if (face) pending_.emplace_back(out_.commands.size() - 1, face);
    }

public:
    // A quad with corners (x0,y0)-(x1,y1) and texture coordinates (u0,v0) at
    // the top left to (u1,v1) at the bottom right.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c, float mode) {
        auto base = static_cast<std::uint32_t>(out_.vertices.size());
        out_.vertices.push_back({x0, y0, u0, v1, c.r, c.g, c.b, c.a, mode});
        out_.vertices.push_back({x1, y0, u1, v1, c.r, c.g, c.b, c.a, mode});
        out_.vertices.push_back({x1, y1, u1, v0, c.r, c.g, c.b, c.a, mode});
        out_.vertices.push_back({x0, y1, u0, v0, c.r, c.g, c.b, c.a, mode});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(base + i);
        out_.commands.back().indexCount += 6;
    }

    // A glyph cut to `clip` (its texture coordinates cut alike), so no glyph
    // pixel falls outside its text's rectangle whatever the scissor does. The
    // glyph's atlas rectangle is (u0,v0) at the top left to (u1,v1).
    void clippedQuad(const UiRect& clip, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     Color c) {
        float cx0 = std::max(x0, clip.x0), cx1 = std::min(x1, clip.x1);
        float cy0 = std::max(y0, clip.y0), cy1 = std::min(y1, clip.y1);
        if (cx1 <= cx0 || cy1 <= cy0) return;
        auto u = [&](float x) { return u0 + (u1 - u0) * (x - x0) / (x1 - x0); };
        auto v = [&](float y) { return v0 + (v1 - v0) * (y1 - y) / (y1 - y0); }; // v runs down
        quad(cx0, cy0, cx1, cy1, u(cx0), v(cy1), u(cx1), v(cy0), c, 1);
    }

    void solid(const UiRect& r, Color c) {
        use(nullptr, screen_);
        quad(r.x0, r.y0, r.x1, r.y1, whiteU(), whiteV(), whiteU(), whiteV(), c, 0);
    }

    // `part`: the texture coordinates of the picture within its texture (a
    // made sprite's rectangle), the whole texture by default.
    void image(const UiRect& r, Color c, std::shared_ptr<const Texture> texture, FillMethod method, float fill,
               float frame = 0, float frameUv = 0, bool cover = false, UvRect part = {}) {
        fill = std::isfinite(fill) ? std::clamp(fill, 0.f, 1.f) : 1;
        if (fill <= 0 || c.a <= 0) return;
        float mode = texture ? 1 : 0;
        use(texture, screen_);
        float u0 = texture ? part.u0 : whiteU(), u1 = texture ? part.u1 : whiteU();
        float v0 = texture ? part.v0 : whiteV(), v1 = texture ? part.v1 : whiteV();
        if (texture && cover && frame <= 0 && r.width() > 0 && r.height() > 0 && texture->width > 0 &&
            texture->height > 0 && u1 > u0 && v1 > v0) {
            // The picture's middle at its own proportions, the overflow cut.
            float pictureAspect = ((u1 - u0) * texture->width) / ((v1 - v0) * texture->height);
            float shown = (r.width() / r.height()) / pictureAspect;
            float um = (u0 + u1) / 2, vm = (v0 + v1) / 2, uw = u1 - u0, vh = v1 - v0;
            if (shown < 1)
                u0 = um - uw * shown / 2, u1 = um + uw * shown / 2;
            else
                v0 = vm - vh * 0.5f / shown, v1 = vm + vh * 0.5f / shown;
        }
        if (texture && frame > 0 && (method == FillMethod::Horizontal || fill >= 1)) {
            sliced(r, c, fill, frame, frameUv, *texture);
        } else if (method == FillMethod::Horizontal || fill >= 1) {
            quad(r.x0, r.y0, r.x0 + r.width() * fill, r.y1, u0, v0, u0 + (u1 - u0) * fill, v1, c, mode);
        } else if (method == FillMethod::Vertical) {
            quad(r.x0, r.y0, r.x1, r.y0 + r.height() * fill, u0, v1 - (v1 - v0) * fill, u1, v1, c, mode);
        } else {
            radial(r, c, fill, mode, texture != nullptr, u0, v0, u1, v1);
        }
    }

    // Nine quads: a frame `frame` pixels wide on screen from the sprite's
    // border `frameUv` texels wide, its corners unstretched; a horizontal fill
    // cuts the nine at its edge.
    void sliced(const UiRect& r, Color c, float fill, float frame, float frameUv, const Texture& t) {
        // A rectangle narrower than two frames takes a thinner one, the whole
        // border drawn smaller (a thin bar keeps round ends).
        float f = std::min({frame, r.width() / 2, r.height() / 2});
        if (f <= 0) return;
        float tu = std::min(frameUv / t.width, 0.5f), tv = std::min(frameUv / t.height, 0.5f);
        const float xs[] = {r.x0, r.x0 + f, r.x1 - f, r.x1}, us[] = {0, tu, 1 - tu, 1};
        const float ys[] = {r.y1, r.y1 - f, r.y0 + f, r.y0}, vs[] = {0, tv, 1 - tv, 1}; // top to bottom
        float cut = r.x0 + r.width() * fill;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                float x0 = xs[col], x1 = std::min(xs[col + 1], cut);
                if (x1 <= x0) continue;
                float u1 = us[col] + (us[col + 1] - us[col]) * (x1 - x0) / (xs[col + 1] - x0);
                quad(x0, ys[row + 1], x1, ys[row], us[col], vs[row], u1, vs[row + 1], c, 1);
            }
    }

    // A sector from the top, clockwise, through `fill` of a full turn.
    void radial(const UiRect& r, Color c, float fill, float mode, bool textured, float u0, float v0, float u1,
                float v1) {
        float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2, hw = r.width() / 2, hh = r.height() / 2;
        if (hw <= 0 || hh <= 0) return;
        std::vector<float> angles;
        const int steps = 64;
        float end = 2 * kPi * fill;
        for (int i = 0; i <= steps; ++i) angles.push_back(std::min(end, 2 * kPi * i / steps));
        float corner = std::atan2(hw, hh);
        for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
            if (a < end) angles.push_back(a);
        std::sort(angles.begin(), angles.end());
        auto point = [&](float a, float& x, float& y) {
            float dx = std::sin(a), dy = std::cos(a);
            float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                               std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
            x = cx + dx * t;
            y = cy + dy * t;
        };
        auto uvOf = [&](float x, float y, float& u, float& v) {
            u = textured ? u0 + (u1 - u0) * (x - r.x0) / r.width() : whiteU();
            v = textured ? v0 + (v1 - v0) * (1 - (y - r.y0) / r.height()) : whiteV();
        };
        auto base = static_cast<std::uint32_t>(out_.vertices.size());
        float u, v;
        uvOf(cx, cy, u, v);
        out_.vertices.push_back({cx, cy, u, v, c.r, c.g, c.b, c.a, mode});
        for (float a : angles) {
            float x, y;
            point(a, x, y);
            uvOf(x, y, u, v);
            out_.vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a, mode});
        }
        for (std::uint32_t i = 1; i < angles.size(); ++i) {
            for (std::uint32_t k : {0u, i, i + 1}) out_.indices.push_back(base + k);
            out_.commands.back().indexCount += 3;
        }
    }

    void disc(float cx, float cy, float radius, Color c) {
        use(nullptr, screen_);
        quad(cx - radius, cy - radius, cx + radius, cy + radius, -1, -1, 1, 1, c, 2);
    }

    void text(const UiRect& r, const Text& t, float alpha, float scale) {
        if (!font_ || !font_->loaded() || t.text.empty()) return;
        Color base = t.color;
        base.a *= alpha;
        std::vector<StyledChar> chars = t.richText ? parseRichText(t.text, base, t.fontSize) : plainText(t.text, base);
        // More than any screen shows: the rest is left out, so a text's
        // memory and time have a bound whatever it holds.
        constexpr std::size_t kMostCharacters = 65536;
        if (chars.size() > kMostCharacters) {
            if (font_->layouts().newlyCut(t.text))
                out_.warnings.push_back("text: a text of " + std::to_string(chars.size()) +
                                        " characters shows its first " + std::to_string(kMostCharacters));
            chars.resize(kMostCharacters);
        }
        float size = std::clamp(float(t.fontSize), 1.f, 500.f) * scale;
        // Each character is drawn from the face of the pixel size it shows at
        // (beyond the largest face, that one stretched), so it is never a
        // smaller bitmap scaled up.
        std::string key = t.text;
        key += '\0';
        for (float v : {t.richText ? 1.f : 0.f, float(t.fontSize), size, t.wrap ? r.width() : -1.f})
            key.append(reinterpret_cast<const char*>(&v), sizeof v);
        const std::vector<LaidLine>& lines = font_->layouts().lines(*font_, key, chars, size, t.wrap, r.width());
        std::shared_ptr<Font::Face> plain = font_->face(static_cast<int>(std::lround(std::max(1.f, size))));
        const float ascentShare = plain->ascent() / plain->lineHeight();
        float total = 0;
        for (const LaidLine& l : lines) total += l.height;
        int align = static_cast<int>(t.alignment);
        int column = align % 3, row = align / 3;
        float top = row == 0 ? r.y1 : row == 1 ? (r.y0 + r.y1 + total) / 2 : r.y0 + total;
        UiRect clip{std::max(r.x0, 0.f), std::max(r.y0, 0.f), std::min(r.x1, screen_.x1), std::min(r.y1, screen_.y1)};
        if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
        for (const LaidLine& l : lines) {
            const float x = column == 0 ? r.x0 : column == 1 ? (r.x0 + r.x1 - l.width) / 2 : r.x1 - l.width;
            // Whole pixels for the baseline; each glyph rasterised at its
            // pen's quarter pixel and placed on whole pixels, so the atlas's
            // texels land on the screen's pixels one to one and joined
            // letters meet.
            const float baseline = std::round(top - ascentShare * l.height);
            for (const LaidGlyph& lg : l.glyphs) {
                const StyledChar& c = chars[lg.character];
                std::shared_ptr<Font::Face> held = lg.face.lock();
                if (!held) held = font_->face(lg.pixelSize, lg.bold);
                Font::Face& face = *held;
                const float s = lg.stretch;
                const float pen = x + lg.x;
                const float whole = s == 1 ? std::floor(pen) : pen;
                const float y = s == 1 ? std::round(baseline + lg.y) : baseline + lg.y;
                const Font::Glyph m = face.metrics(lg.font, lg.index);
                const float reach = c.bold && !font_->hasBold() ? std::max(1.f, size * c.sizeScale * 0.04f) : 0;
                // Only a glyph that shows is rasterised: one cut off by the
                // rectangle or the screen costs nothing more than its place.
                const bool shows = m.x1 > m.x0 && pen + m.x1 * s + reach > clip.x0 && pen + m.x0 * s < clip.x1 &&
                                   y - m.y0 * s > clip.y0 && y - m.y1 * s < clip.y1;
                if (!shows) continue;
                const Font::Glyph g = face.glyph(lg.font, lg.index, s == 1 ? pen - whole : 0);
                if (g.page < 0) continue;
                const float side = float(face.pageSize());
                float u0 = g.atlasX / side, u1 = (g.atlasX + g.x1 - g.x0) / side;
                float v0 = g.atlasY / side, v1 = (g.atlasY + g.y1 - g.y0) / side;
                float x0 = whole + g.x0 * s, x1 = x0 + (g.x1 - g.x0) * s;
                float y1 = y - g.y0 * s, y0 = y - g.y1 * s;
                useGlyphs(held, g.page, clip);
                clippedQuad(clip, x0, y0, x1, y1, u0, v0, u1, v1, c.color);
                if (reach > 0) {
                    float d = std::round(reach);
                    clippedQuad(clip, x0 + d, y0, x1 + d, y1, u0, v0, u1, v1, c.color);
                }
            }
            top -= l.height;
        }
    }

private:
    float whiteU() const { return font_ ? font_->whiteU() : 0; }
    float whiteV() const { return font_ ? font_->whiteV() : 1; }

    UiDrawData& out_;
    UiRect screen_;
    const Font* font_;
    std::vector<Bound> bound_; // beside each command
    std::vector<std::pair<std::size_t, std::shared_ptr<Font::Face>>> pending_;
};

} // namespace

UiDrawData buildUiDrawData(const Context& ctx, Vec2 screen, const Font* font, SpriteCache& sprites) {
    UiDrawData out;
    if (font) {
        font->beginFrame();
        font->layouts().nextFrame();
    }
    Builder b(out, screen, font);
    const UiPointer* pointer = ctx.find<UiPointer>();
    const Button* held = pointer ? pointer->heldButton() : nullptr;
    for (const UiNode& n : layoutWidgets(ctx, screen)) {
        if (n.alpha <= 0) continue;
        const GameObject& o = *n.object;
        Color tint{1, 1, 1, 1};
        if (auto* button = o.getComponent<Button>(); button && button->enabled()) {
            bool takes = n.interactable && buttonTakesPress(ctx, *button);
            tint = !takes ? button->disabledColor : held == button ? button->pressedColor : button->normalColor;
        }
        Color groupAlpha{1, 1, 1, n.alpha};
        if (auto* img = o.getComponent<Image>(); img && img->enabled()) {
            std::shared_ptr<const Texture> texture;
            UvRect part;
            Vec2 pictureSize;
            float frameUv = std::isfinite(img->slice) ? std::max(img->slice, 0.f) : 0;
            if (img->madeSprite) {
                texture = img->madeSprite->texture();
                img->madeSprite->uv(part.u0, part.v0, part.u1, part.v1);
                pictureSize = img->madeSprite->size();
                frameUv = 0; // a frame belongs to the scene's own sprites
            } else if (!img->sprite.empty()) {
                texture = sprites.get(img->sprite);
                pictureSize = {float(texture->width), float(texture->height)};
            }
            UiRect rect = n.rect;
            if (texture && img->preserveAspect) rect = fitInside(rect, pictureSize);
            float perUnit = std::isfinite(img->pixelsPerUnit) && img->pixelsPerUnit > 0 ? img->pixelsPerUnit : 1;
            b.image(rect, times(times(img->color, tint), groupAlpha), texture, img->fillMethod, img->fillAmount,
                    frameUv / perUnit * n.scale, frameUv, img->cover && !img->preserveAspect, part);
        }
        if (auto* raw = o.getComponent<RawImage>(); raw && raw->enabled()) {
            std::shared_ptr<const Texture> texture = raw->texture;
            if (texture && (texture->width <= 0 || texture->height <= 0 ||
                            texture->rgba.size() != std::size_t(texture->width) * texture->height * 4))
                texture = SpriteCache::missing();
            b.image(n.rect, times(times(raw->color, tint), groupAlpha), texture, FillMethod::Horizontal, 1);
        }
        if (auto* joystick = o.getComponent<Joystick>(); joystick && joystick->enabled()) {
            float cx = (n.rect.x0 + n.rect.x1) / 2, cy = (n.rect.y0 + n.rect.y1) / 2;
            float radius = std::min(n.rect.width(), n.rect.height()) / 2;
            float knob = radius * std::clamp(joystick->knobSize, 0.05f, 1.f);
            b.disc(cx, cy, radius, times(joystick->baseColor, groupAlpha));
            Vec2 k = joystick->knob();
            b.disc(cx + k.x * (radius - knob), cy + k.y * (radius - knob), knob,
                   times(joystick->knobColor, groupAlpha));
        }
        if (auto* text = o.getComponent<Text>(); text && text->enabled()) b.text(n.rect, *text, n.alpha, n.scale);
    }
    b.finish();
    if (font && font->dropsBegan())
        out.warnings.push_back("text: " + std::to_string(font->droppedThisFrame()) +
                               " glyphs not drawn: the glyph atlases (" + std::to_string(Font::kAtlasBudget >> 20) +
                               " MB) are full of glyphs this frame shows");
    return out;
}

} // namespace gw
