// The lift button, the glide onto the carrier and the saved choice.
#include "game/tasks/LiftItems.h"

#include "game/tasks/StepCues.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gw {

void LiftItems::onTriggerEnter(GameObject& other) {
    if (other.tag == Tag) setActiveOrReport(errors_, *this, Button, "Button", true);
}

void LiftItems::onTriggerExit(GameObject& other) {
    if (other.tag == Tag) setActiveOrReport(errors_, *this, Button, "Button", false);
}

void LiftItems::doit() {
    for (auto [ref, field] : {std::pair{&parent, "parent"}, {&place, "place"}, {&pick, "pick"}})
        if (!*ref) return errors_.report(*this, std::string(field) + " is not set; nothing is lifted");
    // An item cannot go under itself or one of its own parts: it would stay
    // where it is and glide to a place meant for the carrier.
    for (const GameObject* p = parent.get(); p; p = p->parent())
        if (p == pick.get())
            return errors_.report(*this, "parent " + parent->path() + " is pick or inside it; nothing is lifted");
    pick->setParent(parent.get());
    Transform& item = pick->transform();
    const Transform& spot = place->transform();
    // The list is copied into the glide: the scene may remove this component
    // (removeScript) at the press, and the lift still ends with its calls.
    EventList calls = Call;
    Ref<GameObject> lifted = pick;
    cueStep(lifted.get());
    tween::localMove(item, spot.localPosition, speed).onComplete([calls, lifted] {
        cueDone(lifted.get());
        calls.fire();
    });
    tween::localRotate(item, spot.localEulerAngles, speed);
}

void LiftItems::removeScript(LiftItems* obj) {
    if (obj)
        ctx().destroy(*obj);
    else
        errors_.report(*this, "removeScript without a LiftItems to remove");
}

// Stored without a flush: it reaches the file with the next save of the preferences.
void LiftItems::saveit(int id) { ctx().get<PlayerPrefs>().SetInt(saveitemName, id); }

void LiftItems::describe(Describe<LiftItems>& d) {
    d.purpose("Carrying an item onto a carrier, on the item's trigger volume: `Button` shows while the character is "
              "inside; `doit` puts `pick` under `parent` and glides it to the place of `place` in `speed` seconds, "
              "then fires `Call`.")
        .reacts(Moment::ContactEnter, "an object tagged `Tag` (the character) shows `Button`.")
        .reacts(Moment::ContactExit, "an object tagged `Tag` leaving hides `Button`.")
        .saves("L8B", "the default of `saveitemName`, the key under which `saveit(n)` stores n, for a `SaveOn` of the "
                      "same `name` in a later level.")
        .note("`removeScript(obj)` removes the LiftItems of the given object (for example this one, so the item is "
              "lifted only once).");
    d.field("Tag", &LiftItems::Tag)
        .field("parent", &LiftItems::parent)
        .field("place", &LiftItems::place)
        .field("pick", &LiftItems::pick)
        .field("speed", &LiftItems::speed)
        .field("Call", &LiftItems::Call)
        .field("saveitemName", &LiftItems::saveitemName)
        .field("Button", &LiftItems::Button)
        .op("doit", &LiftItems::doit)
        .op("removeScript", &LiftItems::removeScript)
        .op("saveit", &LiftItems::saveit);
}

GW_COMPONENT(LiftItems)

} // namespace gw
