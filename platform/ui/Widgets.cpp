// Descriptions of the widget components, and the button press.
#include "platform/ui/Widgets.h"

#include "platform/core/Reflection.h"

namespace gw {

// Pairs each widget component's purpose text with its named fields, given as pointers to members.
// The describe methods are static and work on no particular widget; the starting values are the
// initializers in the class declarations. The one piece of run-time behaviour is the button's
// press, which tests the button's own state and then fires its event. The macro lines at the end
// name the same classes that are described above them.
void RectTransform::describe(Describe<RectTransform>& d) {
    // Adjacent string literals join with nothing between them, so a piece that runs on must keep
    // its trailing space.
    d.purpose("The layout rectangle of a UI object: `size` and `anchoredPosition` relative to its anchors "
              "(`anchorMin`, `anchorMax`, fractions of the parent's rectangle), placed by its `pivot`.");
    d.field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("size", &RectTransform::size)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot);
}

// madeSprite is left out of the fields: it is set from code at run time and shown in place of the
// named sprite.
void Image::describe(Describe<Image>& d) {
    d.purpose("A UI image: a plain `color` or a `sprite` of content/sprites/, shown in part for progress bars "
              "(`fillAmount`, `fillMethod`), nine-sliced with `slice`, or covering its rectangle (`cover`).");
    d.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("slice", &Image::slice)
        .field("pixelsPerUnit", &Image::pixelsPerUnit)
        .field("cover", &Image::cover)
        .field("preserveAspect", &Image::preserveAspect);
}

// Only the tint is a described field; the texture is a shared pointer that code fills in.
void RawImage::describe(Describe<RawImage>& d) {
    d.purpose("A UI picture that code sets (a downloaded image), tinted by `color`.");
    d.field("color", &RawImage::color);
}

void Text::describe(Describe<Text>& d) {
    d.purpose("A UI text: `text` in `color` and `fontSize`, placed in its rectangle by `alignment` and wrapped at "
              "spaces when `wrap` is on.")
        .note("While `richText` is on, the text may hold the markup `<b>`, `<color=#RRGGBB>` (or `#RRGGBBAA`, or a "
              "colour's name) and `<size=N>`, each closed by its `</...>`; any other tag (`<i>` too) is dropped, "
              "never shown. With `richText` off every character shows as written, tags too: code turns it off for "
              "text from outside (ad texts, downloaded titles). A text shows at most its first 65,536 characters.");
    d.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("richText", &Text::richText);
}

// Tests the button alone, not the canvas groups: UiPointer::up gets here only after hit() has
// checked those through buttonTakesPress. True means the press was taken, whether or not onClick
// has anything to run.
bool Button::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.fire();
    return true;
}

// The tints multiply the image's colour: with the default pressedColor, a red of 0.5 is drawn at
// 0.5 * 0.78 = 0.39.
void Button::describe(Describe<Button>& d) {
    d.purpose("A UI button: a press while it is active and `interactable` fires `onClick`; it tints the image on its "
              "object with `normalColor`, `pressedColor` or `disabledColor`.");
    d.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
}

// For a 1280x720 reference on a 1920x720 screen, matching the width scales by 1.5 and matching the
// height by 1.
void Canvas::describe(Describe<Canvas>& d) {
    d.purpose("The root of a UI: laid out at `referenceResolution` and scaled to the screen (matching its width at "
              "`matchWidthOrHeight` 0, its height at 1); a higher `sortingOrder` draws on top.");
    d.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

// The two switches differ in UiPointer::hit: with interactable off a widget still catches the
// press but its button refuses it, while with blocksRaycasts off the press passes through to
// whatever lies beneath.
void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.purpose("Fades (`alpha`) and switches presses (`interactable`, `blocksRaycasts`) for a UI object and everything "
              "under it.");
    d.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// Each component class declared in the header has its line here, next to its describe().
GW_COMPONENT(RectTransform)
GW_COMPONENT(Image)
GW_COMPONENT(RawImage)
GW_COMPONENT(Text)
GW_COMPONENT(Button)
GW_COMPONENT(Canvas)
GW_COMPONENT(CanvasGroup)

} // namespace gw
