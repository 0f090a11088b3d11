// Entry reaction and the delayed operations of GenericTriggerEnter.
#include "game/tasks/GenericTriggerEnter.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

// Fires an event list on a matching entry and offers actions that other event lists can call. Each
// delayed action starts a coroutine that waits and then acts, so the call itself returns at once
// and overlapping calls run side by side. The delay is fixed at the call, but the target is read
// from its field after the wait, so a change made in between takes effect.
void GenericTriggerEnter::onTriggerEnter(GameObject& other) {
    if (other.tag == Tag) Call.fire();
}

// `time` is copied here, so changing it affects later calls only. With `time` at 1, a call with
// true and one with false half a second later switch `obj` on at 1 s and off at 1.5 s.
void GenericTriggerEnter::delayOnOff(bool value) { startRoutine(onoff(value, time)); }

// Acts without a wait and takes the clip from its argument; `defaultName` is not used.
void GenericTriggerEnter::changeanimation(std::string name) {
    if (an)
        an->Play(name);
    else
        errors_.report(*this, "an is not set; clip \"" + name + "\" not played");
}

// The delay comes from the argument, not from the `time` field that `delayOnOff` uses.
void GenericTriggerEnter::delayOnOffAn(float t) { startRoutine(playAn(t)); }

void GenericTriggerEnter::delayplayDo(float t) { startRoutine(playAnDOAn(t)); }

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference could dangle once the wait begins.
Routine GenericTriggerEnter::onoff(bool value, float t) {
    co_await waitSeconds(t);
    setActiveOrReport(errors_, *this, obj, "obj", value);
}

Routine GenericTriggerEnter::playAn(float t) {
    co_await waitSeconds(t);
    // The clip name is read when the wait ends, not at the call.
    if (an)
        an->Play(defaultName);
    else
        errors_.report(*this, "an is not set; clip \"" + defaultName + "\" not played");
}

Routine GenericTriggerEnter::playAnDOAn(float t) {
    co_await waitSeconds(t);
    // Tested after the wait, so a `DA` that was cleared in the meantime ends in an error line
    // instead of a null access.
    if (DA)
        DA->play();
    else
        errors_.report(*this, "DA is not set; no path animation played");
}

void GenericTriggerEnter::describe(Describe<GenericTriggerEnter>& d) {
    d.purpose("A trigger for level scripting: fires `Call` when an object tagged `Tag` enters its volume; its "
              "operations switch `obj`, or play a clip of `an` or the path animation `DA`, after a delay.")
        .reacts(Moment::ContactEnter, "an object tagged `Tag` (the other object) fires `Call`.")
        .note("`delayOnOff(flag)` sets `obj` active or inactive after `time` seconds; `delayOnOffAn(s)` plays the clip "
              "`defaultName` of `an`, and `delayplayDo(s)` plays `DA`, after s seconds; `changeanimation(name)` plays "
              "the clip at once.");
    d.field("Tag", &GenericTriggerEnter::Tag)
        .field("obj", &GenericTriggerEnter::obj)
        .field("Call", &GenericTriggerEnter::Call)
        .field("time", &GenericTriggerEnter::time)
        .field("an", &GenericTriggerEnter::an)
        .field("defaultName", &GenericTriggerEnter::defaultName)
        .field("DA", &GenericTriggerEnter::DA)
        .op("delayOnOff", &GenericTriggerEnter::delayOnOff)
        .op("changeanimation", &GenericTriggerEnter::changeanimation)
        .op("delayOnOffAn", &GenericTriggerEnter::delayOnOffAn)
        .op("delayplayDo", &GenericTriggerEnter::delayplayDo);
}

GW_COMPONENT(GenericTriggerEnter)

} // namespace gw
