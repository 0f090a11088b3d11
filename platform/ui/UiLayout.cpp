// Laying out the widget hierarchy for a screen.
#include "platform/ui/UiLayout.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// Turns the object tree into one flat list of pixel rectangles in drawing order. The outermost
// canvases are gathered from the scenes, sorted, and each given a scale; a recursive walk then
// places every active object under them, working in canvas units and multiplying by the scale only
// when a node is written. A parent is written before its children, so a reader going forwards
// paints back to front and one going backwards meets the topmost widget first.
struct CanvasRoot {
    GameObject* object;
    int order;
};

// An inactive object hides its whole subtree, but a disabled canvas does not end the search, so an
// enabled canvas beneath it becomes a root of its own.
void collectCanvases(GameObject& o, std::vector<CanvasRoot>& out) {
    if (!o.activeSelf()) return;
    if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) {
        out.push_back({&o, c->sortingOrder});
        return; // canvases inside a canvas are drawn as part of it
    }
    for (const auto& child : o.children()) collectCanvases(*child, out);
}

void layout(GameObject& o, const UiRect& parentRect, float alpha, bool interactable, bool blocks, float scale,
            int canvas, std::vector<UiNode>& out, bool isCanvasRoot) {
    if (!o.activeSelf()) return;
    UiRect rect = parentRect;
    // The root canvas fills the whole area whatever its own RectTransform says. Below it, an
    // object without a RectTransform passes its parent's rectangle on unchanged.
    if (!isCanvasRoot)
        if (auto* rt = o.getComponent<RectTransform>())
            rect = placeRect(parentRect, rt->anchorMin, rt->anchorMax, rt->anchoredPosition, rt->size, rt->pivot);
    if (auto* g = o.getComponent<CanvasGroup>(); g && g->enabled()) {
        // Groups multiply, so 0.5 inside 0.5 gives 0.25; a non-finite alpha counts as 1.
        alpha *= std::clamp(std::isfinite(g->alpha) ? g->alpha : 1.f, 0.f, 1.f);
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    UiNode node;
    node.object = &o;
    node.rect = {rect.x0 * scale, rect.y0 * scale, rect.x1 * scale, rect.y1 * scale};
    node.alpha = alpha;
    node.interactable = interactable;
    node.blocksRaycasts = blocks;
    node.scale = scale;
    node.canvas = canvas;
    out.push_back(node);
    // Children get the unscaled `rect`, since handing down `node.rect` would apply the scale
    // twice.
    for (const auto& child : o.children()) layout(*child, rect, alpha, interactable, blocks, scale, canvas, out, false);
}

} // namespace

UiRect placeRect(const UiRect& p, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, Vec2 pivot) {
    auto axis = [](float p0, float p1, float amin, float amax, float offset, float length, float piv, float& r0,
                   float& r1) {
        float a0 = p0 + (p1 - p0) * amin, a1 = p0 + (p1 - p0) * amax;
        if (amin == amax) {
            // A fixed length: the pivot sits at the anchored position.
            float len = std::max(length, 0.f);
            // With a parent from 0 to 200, both anchors 0.5, offset 10, length 50 and pivot 0.5,
            // this gives 100 + 10 - 25 = 85, and r1 is 135.
            r0 = a0 + offset - piv * len;
            r1 = r0 + len;
        } else {
            // Stretched between the anchors, moved by the anchored position.
            r0 = a0 + offset;
            // Length and pivot play no part here. Anchors in reverse order give an empty span at
            // r0, not a negative one.
            r1 = std::max(a1 + offset, r0);
        }
    };
    UiRect r;
    axis(p.x0, p.x1, aMin.x, aMax.x, pos.x, size.x, pivot.x, r.x0, r.x1);
    axis(p.y0, p.y1, aMin.y, aMax.y, pos.y, size.y, pivot.y, r.y0, r.y1);
    for (float* v : {&r.x0, &r.x1, &r.y0, &r.y1})
        if (!std::isfinite(*v)) *v = 0;
    return r;
}

float canvasScale(Vec2 screen, Vec2 reference, float match) {
    // Written as negated comparisons so that NaN is caught too; the result 1 keeps the caller's
    // division by the scale defined.
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    float m = std::clamp(std::isfinite(match) ? match : 0.5f, 0.f, 1.f);
    // Blending logarithms weighs doubling and halving equally: a 2560x720 screen on a 1280x720
    // reference has lw 1 and lh 0, so a match of 0.5 gives about 1.41.
    float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * m);
}

std::vector<UiNode> layoutWidgets(const Context& ctx, Vec2 screen) {
    std::vector<CanvasRoot> canvases;
    Context& c = const_cast<Context&>(ctx);
    for (const auto& scene : c.scenes())
        for (const auto& root : scene->roots()) collectCanvases(*root, canvases);
    for (const auto& root : c.keptScene().roots()) collectCanvases(*root, canvases);
    // The sort must be stable: canvases of equal order keep the order they were collected in, with
    // those of the kept scene last.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const CanvasRoot& a, const CanvasRoot& b) { return a.order < b.order; });
    std::vector<UiNode> out;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const Canvas& canvas = *canvases[i].object->getComponent<Canvas>();
        float scale = canvasScale(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
        UiRect whole{0, 0, screen.x / scale, screen.y / scale};
        layout(*canvases[i].object, whole, 1, true, true, scale, static_cast<int>(i), out, true);
    }
    return out;
}

UiRect fitInside(const UiRect& r, Vec2 content) {
    const float w = r.width(), h = r.height();
    if (!(w > 0) || !(h > 0) || !(content.x > 0) || !(content.y > 0) || !std::isfinite(content.x) ||
        !std::isfinite(content.y))
        return r;
    // The tighter axis decides: 50x50 content in a 200x100 rectangle gets min(4, 2) = 2, so it
    // becomes 100x100 with 50 left free on either side.
    const float scale = std::min(w / content.x, h / content.y);
    const float fw = content.x * scale, fh = content.y * scale;
    const float x0 = r.x0 + (w - fw) / 2, y0 = r.y0 + (h - fh) / 2;
    return {x0, y0, x0 + fw, y0 + fh};
}

} // namespace gw
