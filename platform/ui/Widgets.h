// The widget model the renderer draws and the tweens animate: layout
// rectangles, images, raw images, texts, buttons, canvases and canvas groups.
// Widgets hold state only; nothing here draws.
#pragma once

#include "platform/core/Reflection.h"
#include "platform/core/Texture.h"

#include <memory>
#include <string>

namespace gw {

class RectTransform : public Component {
public:
    Vec2 anchoredPosition;
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    static void describe(Describe<RectTransform>& d);
};

class Image : public Component {
public:
    Color color;
    float fillAmount = 1; // 0..1, how much of the image a filled image shows
    std::string sprite;
    static void describe(Describe<Image>& d);
};

class RawImage : public Component {
public:
    Color color;
    std::shared_ptr<const Texture> texture; // set by code (a downloaded picture)
    static void describe(Describe<RawImage>& d);
};

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 14;
    static void describe(Describe<Text>& d);
};

class Button : public Component {
public:
    bool interactable = true;
    EventList onClick;
    // A player's press: only an active, enabled, interactable button reacts.
    // Returns whether the press was taken.
    bool press();
    static void describe(Describe<Button>& d);
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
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
