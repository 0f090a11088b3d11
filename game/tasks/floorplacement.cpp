// Offering floor spots and the placement sequence.
#include "game/tasks/floorplacement.h"

#include "game/tasks/StepCues.h"
#include "platform/core/Reflection.h"

#include "platform/render/MeshRenderer.h"

namespace gw {

namespace {
// Runs the floor task as a chain of timed tool moves: onTriggerStay() offers a spot, doIt() starts
// the chain, and the end of one tween calls the next step, down to lastStep(). `temp` holds the
// spot from the offer on, and `allow` is the latch that keeps further spots from being offered
// until the offer is withdrawn or the chain reaches its last step.
constexpr Vec3 layRotation{17.097f, -115.403f, 51.497f};
constexpr Vec3 pushPosition{0.672f, -0.325f, 0.407f};
constexpr Vec3 tipRotation{17.097f, -115.403f, 63.158f};
} // namespace

void floorplacement::showOffer(GameObject& spot, bool shown) {
    if (id == 1)
        setChildActive(errors_, *this, spot, 0, shown);
    else if (MeshRenderer* surface = rendererOf(errors_, *this, spot))
        surface->setEnabled(shown);
}

void floorplacement::start() { allow = false; }

void floorplacement::onTriggerStay(GameObject& other) {
    if (allow || !takesTag(errors_, *this, other, Tag)) return;
    allow = true;
    temp = &other;
    showOffer(other, true);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", true);
}

// Only an offer is withdrawn: the spot being worked carries "Un" from the
// press on, so leaving it keeps the latch until the sequence's last step.
void floorplacement::onTriggerExit(GameObject& other) {
    if (other.tag != Tag || !allow) return;
    // The offered spot may be gone by now; the button and the latch are still cleared, so that
    // another spot can be offered.
    if (GameObject* spot = temp.get()) showOffer(*spot, false);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
    allow = false;
}

void floorplacement::doIt() {
    // While `allow` is set, onTriggerStay() returns early and does not bring the button back
    // during the sequence.
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
    if (!showel) errors_.report(*this, "showel is not set; the sequence runs without moving it");
    // Move and turn run side by side for the same `speed` seconds; only the move carries the
    // callback, so the next step starts once.
    toolMove(*this, showel, toolRestPosition, speed).onComplete([this] { secondStep(); });
    toolRotate(*this, showel, layRotation, speed);
    Call.fire();
    cueStep(temp.get());
    if (GameObject* spot = temp.get()) {
        spot->tag = "Un";
        // With any other `id` the preview stays on, because it is the spot's own surface, the one
        // that gets `mat` in thirdStep().
        if (id == 1) setChildActive(errors_, *this, *spot, 0, false);
    } else {
        errors_.report(*this, "no spot to lay a piece on (none offered, or it is gone)");
    }
}

void floorplacement::secondStep() {
    toolMove(*this, showel, pushPosition, speed).onComplete([this] { thirdStep(); });
    // The target is the angle doIt() has already turned the tool to, so the tool holds it while
    // being pushed.
    toolRotate(*this, showel, layRotation, speed);
    cueStep(temp.get());
}

// The renderer is not switched on here: with a marker (`id` 1) the laid piece
// shows only if the scene has the surface drawn already.
void floorplacement::thirdStep() {
    // The spot is looked up again because it may have gone during the two moves. Without it only
    // the material is skipped: the tool goes on, so that lastStep() is reached and the latch
    // opens.
    if (GameObject* spot = temp.get()) {
        if (MeshRenderer* surface = rendererOf(errors_, *this, *spot)) {
            if (mat)
                surface->material = mat;
            else
                errors_.report(*this, "mat is not set; the piece keeps its material");
        }
    }
    cueDone(temp.get());
    // The tool stays in place here, so the turn carries the callback instead of a move.
    toolRotate(*this, showel, tipRotation, speed).onComplete([this] { lastStep(); });
}

void floorplacement::lastStep() {
    toolMove(*this, showel, toolRestPosition, speed);
    toolRotate(*this, showel, toolRestRotation, speed);
    // The latch opens as the tool sets off for its rest pose, not on arrival, so the next spot can
    // be offered during those last `speed` seconds.
    allow = false;
}

void floorplacement::describe(Describe<floorplacement>& d) {
    d.purpose("The floor task, on the character: offers a touched floor spot tagged `Tag` and, on `doIt`, lays a piece "
              "there with the tool `showel`, fires `Call` for every piece and gives the spot the material `mat`.")
        .reacts(Moment::ContactStay,
                "a touched spot tagged `Tag` (the other object) is offered: with `id` 1 its child 0 (the marker) "
                "shows, with any other `id` its own surface as a preview; `digBtn` shows. One spot at a time.")
        .reacts(Moment::ContactExit, "leaving the offered spot hides its marker or preview and `digBtn`.")
        .special("Un", "the tag the spot gets at the press, so that it is never offered again.")
        .note("Each step of the tool takes `speed` seconds.")
        .note("`Call` fires at every press, so it can count the pieces (`GenericCounter.doit`); an `ontag` relay on a "
              "spot hears it re-tagged \"Un\" too.");
    d.field("Tag", &floorplacement::Tag)
        .field("showel", &floorplacement::showel)
        .field("speed", &floorplacement::speed)
        .field("digBtn", &floorplacement::digBtn)
        .field("Call", &floorplacement::Call)
        .field("mat", &floorplacement::mat)
        .field("id", &floorplacement::id)
        .op("doIt", &floorplacement::doIt);
}

GW_COMPONENT(floorplacement)

} // namespace gw
