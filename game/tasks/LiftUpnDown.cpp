// Fixed and dynamic moves of the lift.
#include "game/tasks/LiftUpnDown.h"

#include "game/tasks/StepCues.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

// Sends one platform to a height on its local y axis, either the height belonging to the method
// called or the entry of `points` picked by a stepped index. The moves go through moveTo(), which
// starts a tween and returns at once, so the event list fires while the lift is only setting off,
// and also when no lift is set. The index lives in the context's statics and not in the component:
// a step taken on one lift changes where the next step sends another, and each start() puts it
// back to 0 for them all.
void LiftUpnDown::start() { ctx().statics<Shared>().dyanmiccount = 0; }

// Only local y moves; x and z stay free for whatever else moves the lift.
void LiftUpnDown::moveTo(float height) {
    if (Lift) {
        // The callback keeps its own copy of the reference, so the cue at the stop goes to the
        // object that set off, even if `Lift` is given another one during the glide.
        Ref<GameObject> lift = Lift;
        cueStep(lift.get());
        tween::localMoveY(Lift->transform(), height, speed).onComplete([lift] { cueDone(lift.get()); });
    } else
        errors_.report(*this, "Lift is not set; nothing moves");
}

void LiftUpnDown::LiftUp() {
    moveTo(Upword);
    CallUp.fire();
}

void LiftUpnDown::LiftDown() {
    moveTo(downword);
    CallDown.fire();
}

void LiftUpnDown::LiftUpmidlevel() {
    moveTo(midlevelUPword);
    CallUp.fire();
}

void LiftUpnDown::LiftDownmidlevel() {
    moveTo(midleveldownword);
    CallDown.fire();
}

void LiftUpnDown::dynamicUp() {
    int& stop = ctx().statics<Shared>().dyanmiccount;
    // Tested before stepping: from 0, two calls give 1 and 2, and a third finds 2 and leaves it
    // there.
    if (stop <= 1) ++stop;
    liftmove();
}

void LiftUpnDown::dynamicdown() {
    int& stop = ctx().statics<Shared>().dyanmiccount;
    if (stop >= 1) --stop;
    liftmove();
}

// A step at a limit still moves (to the same stop) and still fires.
void LiftUpnDown::liftmove() {
    int stop = ctx().statics<Shared>().dyanmiccount;
    // Only a report, not a stop: with two heights, stops 0 and 1 still move the lift, and stop 2
    // ends in the second report below.
    if (points.size() < 3)
        errors_.report(*this, "points holds " + std::to_string(points.size()) + " heights; the dynamic mode needs 3");
    if (stop >= 0 && stop < static_cast<int>(points.size()))
        moveTo(points[stop]);
    else
        errors_.report(*this, "no height for stop " + std::to_string(stop) + " in points; the lift stays");
    CallDown.fire();
}

void LiftUpnDown::describe(Describe<LiftUpnDown>& d) {
    d.purpose("Moves a lift platform (`Lift`, or any object) along its local vertical axis in `speed` seconds: to the "
              "heights `Upword`, `downword`, `midlevelUPword` and `midleveldownword`, or stop by stop through the "
              "three heights of `points`; each move fires `CallUp` or `CallDown` as it starts.")
        .reacts(Moment::FirstFrame, "puts the stop index of `dynamicUp` and `dynamicdown` back to the first stop.")
        .note("The stop index is shared by every lift of the run.");
    d.field("Lift", &LiftUpnDown::Lift)
        .field("Upword", &LiftUpnDown::Upword)
        .field("downword", &LiftUpnDown::downword)
        .field("speed", &LiftUpnDown::speed)
        .field("CallUp", &LiftUpnDown::CallUp)
        .field("CallDown", &LiftUpnDown::CallDown)
        .field("midlevelUPword", &LiftUpnDown::midlevelUPword)
        .field("midleveldownword", &LiftUpnDown::midleveldownword)
        .field("points", &LiftUpnDown::points)
        .op("LiftUp", &LiftUpnDown::LiftUp)
        .op("LiftDown", &LiftUpnDown::LiftDown)
        .op("LiftUpmidlevel", &LiftUpnDown::LiftUpmidlevel)
        .op("LiftDownmidlevel", &LiftUpnDown::LiftDownmidlevel)
        .op("dynamicUp", &LiftUpnDown::dynamicUp)
        .op("dynamicdown", &LiftUpnDown::dynamicdown)
        .op("liftmove", &LiftUpnDown::liftmove);
}

GW_COMPONENT(LiftUpnDown)

} // namespace gw
