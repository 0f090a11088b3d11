// Trigger reaction of level scripting: fires `Call` when an object tagged
// `Tag` enters the volume, and offers delayed switching of an object, of an
// animation clip and of a path animation for event lists.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/anim/Animation.h"
#include "platform/anim/PathAnimation.h"

#include <string>

namespace gw {

class GenericTriggerEnter : public Component {
public:
    std::string Tag;
    Ref<GameObject> obj;
    EventList Call;
    float time = 1.0f;
    Ref<Animation> an;
    std::string defaultName;
    Ref<PathAnimation> DA;

    void onTriggerEnter(GameObject& other) override;

    void delayOnOff(bool value);
    void changeanimation(std::string name);
    void delayOnOffAn(float time);
    void delayplayDo(float time);

    static void describe(Describe<GenericTriggerEnter>& d);

private:
    // Each call runs its own routine with the values copied at the call.
    Routine onoff(bool value, float time);
    Routine playAn(float time);
    Routine playAnDOAn(float time);

    TaskErrors errors_;
};

} // namespace gw
