// Where every widget sits on the screen this frame: the canvases in drawing
// order (by sorting order, then scene order), each scaled from its reference
// resolution to the screen, and under each its active widgets in hierarchy
// order with their rectangles in pixels (origin at the bottom left, y up),
// canvas-group alpha and whether presses may reach them.
#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace gw {

class Context;
class GameObject;

struct UiRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;
    float alpha = 1;            // product of the canvas groups above and on it
    bool interactable = true;   // every canvas group above and on it allows presses
    bool blocksRaycasts = true; // every canvas group above and on it lets it catch presses
    float scale = 1;            // canvas units to pixels
    int canvas = 0;             // index of its canvas in drawing order
};

// Every widget of every active canvas of the model, in drawing order.
std::vector<UiNode> layoutWidgets(const Context& ctx, Vec2 screen);

// The rectangle of a widget inside its parent's (both in the same units).
UiRect placeRect(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 size, Vec2 pivot);

// The largest rectangle of `content`'s proportions inside `r`, centred in it
// (an aspect-preserved picture, letterboxed). `r` itself when `content` has
// no area or `r` none.
UiRect fitInside(const UiRect& r, Vec2 content);

// How much a canvas of this reference resolution is scaled on this screen.
float canvasScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);

} // namespace gw
