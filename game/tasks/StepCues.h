// What a piece of work shows and sounds as a task works on it: the task fires
// `onStep` on each step it does there (a stroke of a dig, a move of a pour, a
// lift setting off) and `onDone` when the piece is in place (cement shown, a
// board laid, a panel up, a lift at its stop). Templates of work spots and pieces carry one, bound to
// their own sounds, particles and staged moves, so every level gets them.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class StepCues : public Component {
public:
    EventList onStep;
    EventList onDone;

    static void describe(Describe<StepCues>& d);
};

// Fires the cues of the object a task works on, if it carries any.
void cueStep(GameObject* worked);
void cueDone(GameObject* worked);

} // namespace gw
