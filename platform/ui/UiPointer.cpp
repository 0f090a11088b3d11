// Hit-testing the widgets for presses and the joystick.
#include "platform/ui/UiPointer.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace gw {
namespace {

// Turns pointer positions into joystick drags and button presses. A down finds the target under
// the pointer, stores it in held_ under the pointer's number and grabs it if it is a joystick. A
// move feeds that joystick; an up drops the entry, then releases the joystick or hit-tests again
// to press the button. Hit tests and moves lay the widgets out afresh, so they use present
// positions. Only an object with an enabled image, raw image, text or joystick catches a pointer.
bool catchesPresses(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const RawImage*>(c.get()) ||
            dynamic_cast<const Text*>(c.get()) || dynamic_cast<const Joystick*>(c.get()))
            return true;
    }
    return false;
}

// Distance of p from the middle of r, in half-sizes: for x from 100 to 300, p.x 250 gives (250 -
// 200) / 100 = 0.5. Nothing is clamped, so a drag past the edge exceeds 1; an axis without size
// gives 0 rather than a division by zero.
Vec2 offsetIn(const UiRect& r, Vec2 p) {
    float hw = r.width() / 2, hh = r.height() / 2;
    return {hw > 0 ? (p.x - (r.x0 + hw)) / hw : 0, hh > 0 ? (p.y - (r.y0 + hh)) / hh : 0};
}

} // namespace

Component* UiPointer::hit(Vec2 p, Vec2 screen, bool& caught, Vec2* offset) const {
    caught = false;
    std::vector<UiNode> nodes = layoutWidgets(ctx_, screen);
    // Drawing order walked backwards meets the topmost widget first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->blocksRaycasts || !it->rect.contains(p) || !catchesPresses(*it->object)) continue;
        caught = true;
        // The topmost widget hit decides: its own joystick or button, or the
        // nearest button above it in the hierarchy.
        for (GameObject* o = it->object; o; o = o->parent()) {
            if (auto* j = o->getComponent<Joystick>(); j && o == it->object && j->isActiveAndEnabled()) {
                if (offset) *offset = offsetIn(it->rect, p);
                return j;
            }
            // The nearest button ends the climb even when it refuses: the press stays caught and
            // goes to no other button.
            if (auto* b = o->getComponent<Button>()) {
                // The groups above the hit widget count, and those of the button.
                if (!it->interactable || !buttonTakesPress(ctx_, *b)) return nullptr;
                return b;
            }
            // Tested after the button, so a button on the canvas object itself still counts.
            if (o->getComponent<Canvas>()) break;
        }
        return nullptr;
    }
    return nullptr;
}

bool UiPointer::down(Vec2 p, Vec2 screen, int pointer) {
    bool caught = false;
    Vec2 offset;
    Component* target = hit(p, screen, caught, &offset);
    auto* j = dynamic_cast<Joystick*>(target);
    // A joystick follows one finger at a time: a second one on it holds nothing.
    for (auto& [other, held] : held_)
        if (j && other != pointer && held.get() == j) target = nullptr, j = nullptr;
    // Stored even when null, so a later up finds an entry and ends quietly.
    held_[pointer] = target;
    if (j) j->grab(offset);
    return caught;
}

void UiPointer::move(Vec2 p, Vec2 screen, int pointer) {
    auto found = held_.find(pointer);
    auto* j = found == held_.end() ? nullptr : dynamic_cast<Joystick*>(found->second.get());
    if (!j) return;
    for (const UiNode& n : layoutWidgets(ctx_, screen))
        if (n.object == &j->gameObject()) return j->drag(offsetIn(n.rect, p));
    j->release(); // the joystick left the screen
    held_.erase(found);
}

Button* UiPointer::up(Vec2 p, Vec2 screen, int pointer) {
    auto found = held_.find(pointer);
    if (found == held_.end()) return nullptr;
    Component* was = found->second.get();
    // Erased before press() fires onClick, so heldButton() no longer finds this pointer's entry
    // during the handlers.
    held_.erase(found);
    if (auto* j = dynamic_cast<Joystick*>(was)) {
        j->release();
        return nullptr;
    }
    if (!was) return nullptr;
    bool caught = false;
    auto* b = dynamic_cast<Button*>(hit(p, screen, caught));
    // Sliding from one button to another before letting go presses neither, and a miss gives null,
    // which differs from was.
    if (b != was || !b->press()) return nullptr;
    return b;
}

const Button* UiPointer::heldButton() const {
    for (const auto& [pointer, held] : held_)
        if (auto* b = dynamic_cast<const Button*>(held.get())) return b;
    return nullptr;
}

// Climbs to the nearest canvas, whose own group still counts; groups above that canvas do not. A
// disabled group forbids nothing.
bool buttonTakesPress(const Context& ctx, const Button& button) {
    if (!button.isActiveAndEnabled() || !button.interactable) return false;
    for (const GameObject* o = &button.gameObject(); o; o = o->parent()) {
        if (auto* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
        if (o->getComponent<Canvas>()) break;
    }
    return true;
}

} // namespace gw
