// The floor task, on the character: like the dig task, but the offered spot
// is shown by its marker (`id` 1) or by its own surface as a preview (any
// other `id`); the press re-tags the spot "Un" and fires `Call` for every
// piece laid, and the spot ends with the floor material.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/render/Material.h"

#include <string>

namespace gw {

class floorplacement : public Component {
public:
    std::string Tag;
    Ref<GameObject> showel;
    float speed = 1.0f;
    Ref<GameObject> digBtn;
    EventList Call;
    MaterialRef mat;
    int id = 1; // 1: show the marker (child 0); else: show the spot's own surface

    void start() override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void doIt();

    static void describe(Describe<floorplacement>& d);

private:
    void secondStep();
    void thirdStep();
    void lastStep();
    // Shows or hides the offered spot: its marker or its surface, after `id`.
    void showOffer(GameObject& spot, bool shown);

    Ref<GameObject> temp;
    bool allow = false;
    TaskErrors errors_;
};

} // namespace gw
