// The widget model the renderer draws and the tweens animate: layout
// rectangles, images, raw images, texts, buttons, canvases and canvas groups.
// Widgets hold state only; nothing here draws.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/core/Texture.h"
#include "platform/ui/Sprite.h"

#include <memory>
#include <string>

namespace gw {

class RectTransform : public Component {
public:
    Vec2 anchoredPosition;
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f}; // the point of the rectangle placed at the anchored position
    static void describe(Describe<RectTransform>& d);
};

// How a filled image shows part of itself: from the left, from the bottom, or
// a sector clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class Image : public Component {
public:
    Color color;
    float fillAmount = 1; // 0..1, how much of the image a filled image shows
    std::string sprite;   // a picture of content/sprites/ (NAME.png); empty: plain colour
    FillMethod fillMethod = FillMethod::Horizontal;
    // A frame this many sprite pixels wide keeps its size when the image is
    // stretched (corners as they are, edges stretched along, the middle both
    // ways): rounded buttons and panels of any size from one sprite. 0: the
    // whole sprite stretches.
    float slice = 0;
    float pixelsPerUnit = 1; // sprite pixels to a canvas unit, for the frame's size on screen
    // The sprite keeps its proportions and covers the whole rectangle, its
    // middle shown and what overflows cut (a background on any screen shape).
    bool cover = false;
    // A sprite made in code (from a texture that arrived at run time); while
    // set it is shown instead of the named `sprite`.
    std::shared_ptr<const Sprite> madeSprite;
    // The sprite keeps its proportions and fits inside the rectangle, centred,
    // the rest of the rectangle left empty (letterboxed).
    bool preserveAspect = false;
    static void describe(Describe<Image>& d);
};

class RawImage : public Component {
public:
    Color color;
    std::shared_ptr<const Texture> texture; // set by code (a downloaded picture)
    static void describe(Describe<RawImage>& d);
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true; // lines break at spaces to fit the rectangle's width
    // Whether `text` is read as markup (<b>, <color=...>, <size=N>). Off for
    // text from outside (ad texts, downloaded titles): every character shows
    // as it is, so no tag can hide, colour or resize anything.
    bool richText = true;
    static void describe(Describe<Text>& d);
};

class Button : public Component {
public:
    bool interactable = true;
    EventList onClick;
    // Tints multiplied into the image on the same object.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // A player's press: only an active, enabled, interactable button reacts.
    // Returns whether the press was taken.
    bool press();
    static void describe(Describe<Button>& d);
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // The canvas is laid out at this size and scaled to the screen, matching
    // the width (0), the height (1) or a blend of the two.
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    static void describe(Describe<Canvas>& d);
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static void describe(Describe<CanvasGroup>& d);
};

} // namespace gw
