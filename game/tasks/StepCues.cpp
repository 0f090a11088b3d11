// The cues of a piece of work, and how tasks fire them.
#include "game/tasks/StepCues.h"

namespace gw {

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
        .note("Fired by DigGround (the first two strokes on the spot), Cement (each of the first three moves of a pour "
              "on the spot), floorplacement (each of the first three moves on the spot), Stairs (the piece laid), "
              "Fences (the panel put up), Frames (the frame shown), LiftItems (the item as it sets off, `onDone` as it "
              "lands) and LiftUpnDown (`onStep` on the lift as it sets off, `onDone` at its stop).")
        .note("Only while its object is active and it is enabled: a spot that vanishes with the dig cues nothing "
              "more; what the dig leaves (child 2) plays its own on creation.");
    d.field("onStep", &StepCues::onStep).field("onDone", &StepCues::onDone);
}

GW_COMPONENT(StepCues)

} // namespace gw
