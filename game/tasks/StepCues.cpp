// The cues of a piece of work, and how tasks fire them.
#include "game/tasks/StepCues.h"

namespace gw {

// Passes the progress of a task on to the cues carried by the object it works on, cueStep() for a
// step and cueDone() for the end. The component is looked up at each call, so one that was
// disabled or removed between two steps is taken into account. A null object, one without cues, or
// one whose cues are not active and enabled is passed over in silence, which lets tasks hand over
// a missing object without testing it first.
void cueStep(GameObject* worked) {
    if (StepCues* c = worked ? worked->getComponent<StepCues>() : nullptr; c && c->isActiveAndEnabled())
        c->onStep.fire();
}

void cueDone(GameObject* worked) {
    if (StepCues* c = worked ? worked->getComponent<StepCues>() : nullptr; c && c->isActiveAndEnabled())
        c->onDone.fire();
}

void StepCues::describe(Describe<StepCues>& d) {
    d.purpose("The sounds, particles and moves of a piece of work: the task working on its object fires `onStep` at "
              "each step it does there and `onDone` when the work there is through.")
        .note(
            "`onStep`: the first two strokes of DigGround on the spot, the first two moves of Cement and of "
            "floorplacement on it, LiftItems' item and LiftUpnDown's lift as they set off. `onDone`: Cement's surface "
            "shown, floorplacement's piece laid (the third move), Stairs' piece laid, Fences' panel put up, the frame "
            "Frames shows, LiftItems' item landing and LiftUpnDown's lift at its stop.")
        .note("Only while its object is active and it is enabled: a spot that vanishes with the dig cues nothing "
              "more; what the dig leaves (child 2) plays its own on creation.");
    d.field("onStep", &StepCues::onStep).field("onDone", &StepCues::onDone);
}

GW_COMPONENT(StepCues)

} // namespace gw
