// Offering fence spots and placing panels.
#include "game/tasks/Fences.h"

#include "game/tasks/StepCues.h"
#include "platform/core/Reflection.h"

#include "platform/render/MeshRenderer.h"

namespace gw {

// Uses a touched spot's own renderer first as the preview and then, on `doIt`, as the finished
// panel. A stay contact stores the spot in `temp` and raises `check`; an exit or a press lowers
// `check` again. `doIt` finishes the spot within one call, with no tween or later step to wait
// for. `check` starts lowered so that the first matching contact can make an offer.
void Fences::start() { check = false; }

void Fences::onTriggerStay(GameObject& other) {
    if (check || !takesTag(errors_, *this, other, Tag)) return;
    setActiveOrReport(errors_, *this, Button, "Button", true);
    temp = &other;
    if (MeshRenderer* preview = rendererOf(errors_, *this, other)) preview->setEnabled(true);
    check = true;
}

// Leaving any matching spot hides the preview of the offered one.
void Fences::onTriggerExit(GameObject& other) {
    if (other.tag != Tag) return;
    setActiveOrReport(errors_, *this, Button, "Button", false);
    // A finished panel is not hidden here: `doIt` empties `temp`, so leaving another matching spot
    // afterwards finds no preview to switch off.
    if (GameObject* spot = temp.get())
        if (MeshRenderer* preview = rendererOf(errors_, *this, *spot)) preview->setEnabled(false);
    check = false;
}

void Fences::doIt() {
    // Lowered at the press because no later step follows, so the next contact with a matching spot
    // can already make an offer.
    check = false;
    setActiveOrReport(errors_, *this, Button, "Button", false);
    GameObject* spot = temp.get();
    if (!spot) return errors_.report(*this, "no fence spot is offered; nothing is placed");
    if (MeshRenderer* panel = rendererOf(errors_, *this, *spot)) {
        panel->setEnabled(true);
        if (mat)
            panel->material = mat;
        else
            errors_.report(*this, "mat is not set; the panel keeps its material");
    }
    // With a `Tag` other than "Un", the character's later exit from this spot no longer matches
    // and so leaves the panel visible.
    spot->tag = "Un";
    cueDone(spot);
    temp.reset();
    // Fired last, so whatever it calls finds the panel up, the spot re-tagged and the offer empty.
    Call.fire();
}

void Fences::describe(Describe<Fences>& d) {
    d.purpose("The fence task, on the character: shows a touched fence spot tagged `Tag` as a preview with `Button`; "
              "`doIt` puts the panel up in the material `mat`, re-tags the spot \"Un\" and fires `Call`.")
        .reacts(Moment::ContactStay, "a touched spot tagged `Tag` (the other object) is offered: its renderer shows as "
                                     "a preview and `Button` shows. One spot at a time.")
        .reacts(Moment::ContactExit, "leaving a spot tagged `Tag` hides the preview and `Button`.")
        .special("Un", "the tag a finished spot gets, so that it is never offered again.");
    d.field("Tag", &Fences::Tag)
        .field("mat", &Fences::mat)
        .field("Button", &Fences::Button)
        .field("Call", &Fences::Call)
        .op("doIt", &Fences::doIt);
}

GW_COMPONENT(Fences)

} // namespace gw
