// A lift platform (or any object) moved up and down on its local vertical
// axis: four fixed heights, and a dynamic mode that steps through three
// stops whose index is shared by every lift of the run. Each move fires its
// event list as it starts.
#pragma once

#include "game/tasks/TaskSupport.h"

#include <vector>

namespace gw {

class LiftUpnDown : public Component {
public:
    Ref<GameObject> Lift;
    float Upword = 0;
    float downword = 0;
    float speed = 1.0f; // seconds of every move
    EventList CallUp;
    EventList CallDown;
    float midlevelUPword = 0;
    float midleveldownword = 0;
    std::vector<float> points; // the three stops of the dynamic mode

    // The class-wide stop index of the dynamic mode, kept in 0..2.
    struct Shared {
        int dyanmiccount = 0;
    };

    void start() override;

    void LiftUp();
    void LiftDown();
    void LiftUpmidlevel();
    void LiftDownmidlevel();
    void dynamicUp();
    void dynamicdown();
    void liftmove();

    static void describe(Describe<LiftUpnDown>& d);

private:
    void moveTo(float height);

    TaskErrors errors_;
};

} // namespace gw
