// The fence task: a touched fence spot (tagged `Tag`) is shown as a preview
// with the button; a press gives it its final material, re-tags it "Un" so it
// is never offered again, and fires `Call`.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/render/Material.h"

#include <string>

namespace gw {

class Fences : public Component {
public:
    std::string Tag;
    MaterialRef mat;
    Ref<GameObject> Button;
    EventList Call;

    void start() override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void doIt();

    static void describe(Describe<Fences>& d);

private:
    Ref<GameObject> temp; // the offered spot
    bool check = false;   // a spot is offered
    TaskErrors errors_;
};

} // namespace gw
