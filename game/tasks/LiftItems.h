// Lifting an item onto a carrier: the button shows while the character
// (tagged `Tag`) is in the item's volume; the press puts the item under the
// carrier and glides it into its place there, then fires `Call`. `saveit`
// remembers a choice under the key `saveitemName`.
#pragma once

#include "game/tasks/TaskSupport.h"

#include <string>

namespace gw {

class LiftItems : public Component {
public:
    std::string Tag;
    Ref<GameObject> parent; // the carrier
    Ref<GameObject> place;  // where the item rests on the carrier
    Ref<GameObject> pick;   // the item
    float speed = 1.0f;     // seconds of the glide
    EventList Call;
    std::string saveitemName = "L8B";
    Ref<GameObject> Button;

    void onTriggerEnter(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void doit();
    void removeScript(LiftItems* obj);
    void saveit(int id);

    static void describe(Describe<LiftItems>& d);

private:
    TaskErrors errors_;
};

} // namespace gw
