// Descriptions of the widget components, and the button press.
#include "platform/ui/Widgets.h"

namespace gw {

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("size", &RectTransform::size)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot);
}

void Image::describe(Describe<Image>& d) {
    d.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("slice", &Image::slice)
        .field("pixelsPerUnit", &Image::pixelsPerUnit)
        .field("cover", &Image::cover)
        .field("preserveAspect", &Image::preserveAspect);
}

void RawImage::describe(Describe<RawImage>& d) { d.field("color", &RawImage::color); }

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

bool Button::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.fire();
    return true;
}

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
}

void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

GW_COMPONENT(RectTransform)
GW_COMPONENT(Image)
GW_COMPONENT(RawImage)
GW_COMPONENT(Text)
GW_COMPONENT(Button)
GW_COMPONENT(Canvas)
GW_COMPONENT(CanvasGroup)

} // namespace gw
