// Offering work spots and the shovel sequence of the dig task.
#include "game/tasks/DigGround.h"

#include "game/tasks/StepCues.h"
#include "platform/core/Reflection.h"

namespace gw {

namespace {
// The digging pose of the shovel, and where steps 2 and 3 take it.
constexpr Vec3 digRotation{17.097f, -115.403f, 51.497f};
constexpr Vec3 pushPosition{0.672f, -0.325f, 0.407f};
// Differs from `digRotation` in the third angle only, 63.158 against 51.497, so the third step
// tilts the shovel by 11.661 about a single axis.
constexpr Vec3 tipRotation{17.097f, -115.403f, 63.158f};
} // namespace

// Unlike the latch of Cement, this one belongs to the component, so two DigGrounds can each hold
// an offer of their own.
void DigGround::start() { allow = false; }

void DigGround::onTriggerStay(GameObject& other) {
    // Stay contacts repeat for as long as the spot is touched. Testing the latch first means the
    // marker and button are switched on once per offer, and a second spot touched at the same time
    // does not replace `temp`.
    if (allow || !takesTag(errors_, *this, other, Tag)) return;
    allow = true;
    temp = &other;
    setChildActive(errors_, *this, other, 0, true);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", true);
}

// Any matching spot that is left withdraws the offer of `temp`, even while
// the sequence runs; the remaining steps then act on whichever spot is offered next.
void DigGround::onTriggerExit(GameObject& other) {
    if (other.tag != Tag) return;
    allow = false;
    // Works on `temp` rather than `other`: the two differ when the character leaves a matching
    // spot that it touched beside the offered one.
    if (GameObject* spot = temp.get()) setChildActive(errors_, *this, *spot, 0, false);
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
}

// Starts the chain: this move's completion calls `secondStep`, the move there calls `thirdStep`,
// and the rotation there calls `lastStep`. With `speed` at 1 the final return ends about 4 seconds
// after the press.
void DigGround::doIt() {
    setActiveOrReport(errors_, *this, digBtn, "digBtn", false);
    if (!showel) errors_.report(*this, "showel is not set; the sequence runs without moving it");
    // The first leg goes to the rest position, so the push of the second step sets out from the
    // same place wherever the tool was before.
    toolMove(*this, showel, toolRestPosition, speed).onComplete([this] { secondStep(); });
    toolRotate(*this, showel, digRotation, speed);
    cueStep(temp.get());
    if (temp && isSpecialSpot(errors_, *this, *temp)) Call.fire();
}

void DigGround::secondStep() {
    toolMove(*this, showel, pushPosition, speed).onComplete([this] { thirdStep(); });
    toolRotate(*this, showel, digRotation, speed);
    cueStep(temp.get());
}

void DigGround::thirdStep() {
    if (GameObject* spot = temp.get()) {
        if (GameObject* result = spot->child(2)) {
            result->SetActive(true);
            // Must come before the spot is switched off below: a child of an inactive object is
            // not shown, so the result would vanish together with the spot.
            result->setParent(nullptr);
        } else {
            errors_.report(*this, "spot " + spot->path() + " has no child 2; nothing is released");
        }
        // Switched off, not destroyed, so the object still exists behind `temp` afterwards.
        spot->SetActive(false);
    } else {
        errors_.report(*this, "no spot to dig (none offered, or it is gone); nothing is removed");
    }
    // The chain continues from the rotation here, because this step has no move; the shovel tips
    // in place at `pushPosition`.
    toolRotate(*this, showel, tipRotation, speed).onComplete([this] { lastStep(); });
}

void DigGround::lastStep() {
    toolMove(*this, showel, toolRestPosition, speed);
    toolRotate(*this, showel, toolRestRotation, speed);
    // Cleared while the return tweens are only starting, so the next spot can be offered before
    // the shovel is back at rest.
    allow = false;
}

void DigGround::describe(Describe<DigGround>& d) {
    d.purpose(
         "The dig task, on the character: offers a touched work spot tagged `Tag` and, on `doIt`, digs it out with the "
         "tool `showel` in four steps; the spot disappears and leaves its child 2 (the dug-out result) in the scene.")
        .reacts(Moment::ContactStay, "a touched spot tagged `Tag` (the other object) is offered: its child 0 (the "
                                     "marker) and `digBtn` show. One spot at a time.")
        .reacts(Moment::ContactExit, "leaving a spot tagged `Tag` withdraws the offer: the marker and `digBtn` hide.")
        .special("Special",
                 "digging the spot of this name fires `Call` (at the press); other spots fire nothing, and one "
                 "named so but for upper and lower case is an error line.")
        .note("Each of the four steps takes `speed` seconds. A work spot needs child 0 (the marker) and child 2 (the "
              "result).")
        .note("The result is released as the third step begins; an `onenable` relay on it (the `Dirt` of `DigSpot`) "
              "fires its `managerevent` then, which is how a level counts the dug spots.");
    d.field("Tag", &DigGround::Tag)
        .field("showel", &DigGround::showel)
        .field("speed", &DigGround::speed)
        .field("digBtn", &DigGround::digBtn)
        .field("Call", &DigGround::Call)
        .op("doIt", &DigGround::doIt);
}

GW_COMPONENT(DigGround)

} // namespace gw
