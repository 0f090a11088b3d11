// The cement task, on the character: like the dig task, but the worked spot
// keeps standing and shows its own surface with the cement material, and is
// re-tagged "Un" at the end. The offered spot and the busy latch are shared by
// every Cement of the run: an offer through one blocks offers through all.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/render/Material.h"

#include <string>

namespace gw {

class Cement : public Component {
public:
    std::string Tag;
    Ref<GameObject> showel;
    float speed = 1.0f;
    Ref<GameObject> digBtn;
    EventList Call;
    MaterialRef mat;

    // The class-wide spot and latch, one pair for the whole run.
    struct Shared {
        Ref<GameObject> temp;
        bool allow = false;
    };

    void start() override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void doIt();

    static void describe(Describe<Cement>& d);

private:
    void secondStep();
    void thirdStep();
    void lastStep();
    Shared& shared() const;

    TaskErrors errors_;
};

} // namespace gw
