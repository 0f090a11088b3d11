// The dig task, on the character that carries the shovel: offers each work
// spot tagged `Tag` that it touches (marker and dig button shown) and, on the
// press, plays the four-step shovel sequence that removes the spot and
// releases its dug-out result. Digging the spot named "Special" fires `Call`.
// Work spots: child 0 the marker, child 1 unused here, child 2 the result.
#pragma once

#include "game/tasks/TaskSupport.h"

#include <string>

namespace gw {

class DigGround : public Component {
public:
    std::string Tag;
    Ref<GameObject> showel;
    float speed = 1.0f; // seconds per tween of the sequence
    Ref<GameObject> digBtn;
    EventList Call;

    void start() override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void doIt();

    static void describe(Describe<DigGround>& d);

private:
    // The later steps of the sequence, each started by the previous step's tween.
    void secondStep();
    void thirdStep();
    void lastStep();

    Ref<GameObject> temp; // the spot being worked on
    bool allow = false;   // a spot is offered or being dug
    TaskErrors errors_;
};

} // namespace gw
