// Offering spots through the shared latch, and the cement sequence.
#include "game/tasks/Cement.h"

#include "game/tasks/StepCues.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

namespace gw {

namespace {
// Runs the cement task as a chain of tool tweens: a contact offers a spot and sets the latch,
// `doIt` starts the first move, and each move's completion starts the next step until `lastStep`
// frees the latch. The steps do not hand the spot on; each looks it up again in the run-wide
// `Shared` pair, so a spot that is gone by then is met as null. The chain hangs on the moves
// alone, and the rotations run beside them with the same duration.
constexpr Vec3 pourRotation{35.18f, -113.385f, 50.543f};
constexpr Vec3 pushPosition{0.723f, -0.354f, 0.502f};
constexpr Vec3 spreadPosition{0.712f, -0.163f, 0.188f};
} // namespace

Cement::Shared& Cement::shared() const { return ctx().statics<Shared>(); }

// The latch outlasts a scene, so one left true by an earlier level would block every offer in this
// one. `temp` is left as it is, because the next offer overwrites it.
void Cement::start() { shared().allow = false; }

void Cement::onTriggerStay(GameObject& other) {
    Shared& s = shared();
    // The latch is tested first: stay contacts repeat while the spot is touched, and a second spot
    // touched at the same time must not replace the offered one.
    if (s.allow || !takesTag(errors_, *this, other, Tag)) return;
    s.allow = true;
    s.temp = &other;
    setChildActive(errors_, *this, other, 0, true);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", true);
}

// Hides the marker of the shared spot, which may have been offered through
// another Cement; with no spot (none yet, or one of an earlier scene that is
// gone) there is no marker to hide.
void Cement::onTriggerExit(GameObject& other) {
    if (other.tag != Tag) return;
    if (GameObject* spot = shared().temp.get()) setChildActive(errors_, *this, *spot, 0, false);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
    // Opens the way for the next offer through any Cement. `temp` is not emptied, so a sequence
    // that is still running goes on finding its spot until another is offered.
    shared().allow = false;
}

void Cement::doIt() {
    // Only the button changes here. The latch stays set from the offer, which keeps further stay
    // contacts from showing the button again until `lastStep` or an exit clears it.
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
    GameObject* spot = shared().temp.get();
    if (spot) setChildActive(errors_, *this, *spot, 0, false);
    // Reported without returning, so the chain still starts and the spot can be finished without a
    // tool to move.
    if (!showel) errors_.report(*this, "showel is not set; the sequence runs without moving it");
    toolMove(*this, showel, toolRestPosition, speed).onComplete([this] { secondStep(); });
    toolRotate(*this, showel, pourRotation, speed);
    cueStep(spot);
    if (spot && isSpecialSpot(errors_, *this, *spot)) Call.fire();
}

void Cement::secondStep() {
    toolMove(*this, showel, pushPosition, speed).onComplete([this] { thirdStep(); });
    // Asks for the same pose as the first step, so the tool holds its angle while it moves to
    // `pushPosition`.
    toolRotate(*this, showel, pourRotation, speed);
    cueStep(shared().temp.get());
}

void Cement::thirdStep() {
    if (GameObject* spot = shared().temp.get()) {
        if (MeshRenderer* surface = rendererOf(errors_, *this, *spot)) {
            // The spot's own renderer is the finished slab. It is switched on before `mat` is
            // looked at, so without `mat` the slab still appears, in the material it already had.
            surface->setEnabled(true);
            if (mat)
                surface->material = mat;
            else
                errors_.report(*this, "mat is not set; the surface keeps its material");
        }
    } else {
        errors_.report(*this, "no spot to pour on (none offered, or it is gone)");
    }
    cueDone(shared().temp.get());
    // This step has no rotation: the tool keeps `pourRotation` while y rises from -0.354 to -0.163
    // and z falls from 0.502 to 0.188.
    toolMove(*this, showel, spreadPosition, speed).onComplete([this] { lastStep(); });
}

void Cement::lastStep() {
    toolMove(*this, showel, toolRestPosition, speed);
    toolRotate(*this, showel, toolRestRotation, speed);
    // Freed as the return move starts, not when it ends, so a new spot can be offered while the
    // tool is still on its way back.
    shared().allow = false;
    // `onTriggerStay` and `onTriggerExit` both go by `Tag`, so with a `Tag` other than "Un" this
    // spot now takes no further part in either.
    if (GameObject* spot = shared().temp.get()) spot->tag = "Un";
}

void Cement::describe(Describe<Cement>& d) {
    d.purpose("The cement task, on the character: offers a touched work spot tagged `Tag` and, on `doIt`, pours cement "
              "on it with the tool `showel` in four steps; the spot keeps standing, shows its surface in the material "
              "`mat` and is re-tagged \"Un\".")
        .reacts(Moment::ContactStay, "a touched spot tagged `Tag` (the other object) is offered: its child 0 (the "
                                     "marker) and `digBtn` show. One spot at a time, across every Cement of the run.")
        .reacts(Moment::ContactExit, "leaving a spot tagged `Tag` hides the offered spot's marker and `digBtn`.")
        .special("Special",
                 "pouring on the spot of this name fires `Call` (at the press); other spots fire nothing, and "
                 "one named so but for upper and lower case is an error line.")
        .special("Un", "the tag the spot gets when the pour ends, so that no task offers it again.")
        .note("Each of the four steps takes `speed` seconds. The offered spot and the busy latch are shared by every "
              "Cement of the run.")
        .note("A poured spot stays, so nothing is released to count: an `ontag` relay on each spot (its `Tag` \"Un\") "
              "fires its `managerevent` when the pour ends, for example `GenericCounter.doit`.")
        .note("The `CementSpot` template is a `Plane`, 10 x 10 m before scaling: scale a copy to the slab's size and "
              "give its `BoxCollider.size` and `Marker` the inverse scale.");
    d.field("Tag", &Cement::Tag)
        .field("showel", &Cement::showel)
        .field("speed", &Cement::speed)
        .field("digBtn", &Cement::digBtn)
        .field("Call", &Cement::Call)
        .field("mat", &Cement::mat)
        .op("doIt", &Cement::doIt);
}

GW_COMPONENT(Cement)

} // namespace gw
