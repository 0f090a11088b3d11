// Showing, hiding and placing the pieces of a staircase.
#include "game/tasks/Stairs.h"

#include "game/tasks/StepCues.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

namespace gw {

// Builds a staircase one piece at a time: while a tagged object stays in the volume, the piece at
// the shared index is switched on as a preview, and Doit() gives it the final material and moves
// the index on. The trigger handlers and Doit() get their object from currentPiece(), which
// returns null when there is none to work on. `enough` closes the work for this component alone,
// whereas the index belongs to all staircases and goes back to 0 in each start().
void Stairs::start() {
    ctx().statics<Shared>().count = 0;
    enough = false;
}

GameObject* Stairs::currentPiece() {
    int count = ctx().statics<Shared>().count;
    if (enough) return nullptr; // complete: the index has run past the last piece
    if (count < 0 || count >= static_cast<int>(objs.size())) {
        errors_.report(*this, "the piece index " + std::to_string(count) + " is past the " +
                                  std::to_string(objs.size()) + " pieces of objs");
        return nullptr;
    }
    GameObject* piece = objs[count].get();
    if (!piece) errors_.report(*this, "objs[" + std::to_string(count) + "] is not set");
    return piece;
}

void Stairs::onTriggerStay(GameObject& other) {
    if (!takesTag(errors_, *this, other, Tag)) return;
    setActiveOrReport(errors_, *this, button, "button", true);
    // Contact is told again and again while the character stays inside, so after a press the next
    // piece appears without leaving and coming back.
    if (GameObject* piece = currentPiece()) piece->SetActive(true);
}

// Hides only the preview; the pieces placed before it stay.
void Stairs::onTriggerExit(GameObject& other) {
    if (other.tag != Tag) return;
    setActiveOrReport(errors_, *this, button, "button", false);
    if (GameObject* piece = currentPiece()) piece->SetActive(false);
}

void Stairs::Doit() {
    if (enough) return;
    GameObject* piece = currentPiece();
    int& count = ctx().statics<Shared>().count;
    // currentPiece() returns null both for an index outside the list and for an entry that is not
    // set. Only the first case stops here; the second goes on, without a material change, to the
    // count below.
    if (count < 0 || count >= static_cast<int>(objs.size())) return; // no piece of this staircase: told
    if (MeshRenderer* r = piece ? rendererOf(errors_, *this, *piece) : nullptr) {
        if (mat)
            r->material = mat;
        else
            errors_.report(*this, "mat is not set; the piece keeps its material");
    }
    cueDone(piece);
    // A piece missing from the list still counts, so the staircase can be finished.
    ++count;
    // With three pieces, the presses find the index at 0, 1 and 2; the third raises it to 3, fires
    // `Call` and sets `enough`, which turns later presses away at the top.
    if (count >= static_cast<int>(objs.size())) {
        Call.fire();
        enough = true;
    }
}

void Stairs::describe(Describe<Stairs>& d) {
    d.purpose(
         "The staircase task, on a trigger volume: while the character is inside, the next piece of `objs` shows with "
         "`button`; each `Doit` gives that piece the material `mat` and moves on; the last piece fires `Call` once.")
        .reacts(Moment::ContactStay, "an object tagged `Tag` (the character) shows `button` and the next piece.")
        .reacts(Moment::ContactExit,
                "an object tagged `Tag` leaving hides `button` and the next piece (placed pieces stay).")
        .reacts(Moment::FirstFrame, "puts the piece index back to the first piece.")
        .note("The index of the next piece is shared by every staircase of the run.");
    d.field("objs", &Stairs::objs)
        .field("mat", &Stairs::mat)
        .field("Tag", &Stairs::Tag)
        .field("button", &Stairs::button)
        .field("Call", &Stairs::Call)
        .op("Doit", &Stairs::Doit);
}

GW_COMPONENT(Stairs)

} // namespace gw
