// Work that builds up or wears down in stages: the object goes from one pose
// to another (an offset from where it stands and a scale), one short tween
// per `Advance`. Scene data, a heap that sinks in three digs:
//   { "type": "StagedMove", "stages": 3, "offset": [0, -0.3, 0], "scale": [0.9, 0.2, 0.9], "settle": false }
// and a board that drops into place when laid:
//   { "type": "StagedMove", "offset": [0, 0.8, 0], "ease": "OutBounce" }
#pragma once

#include "platform/anim/PathAnimation.h"

namespace gw {

class StagedMove : public Component {
public:
    Vec3 offset;               // local position of the far pose, from where the object stands
    Vec3 scale{1, 1, 1};       // its local scale there, times the object's own
    int stages = 1;            // Advance calls from one pose to the other
    float duration = 0.25f;    // seconds per stage
    Ease ease = Ease::OutQuad; // of each stage
    // true: the first stage starts at the far pose and the object settles where
    // it stands (a piece put in place); false: from where it stands to the far pose.
    bool settle = true;

    // One stage further (nothing once the last is reached); Finish jumps there.
    void Advance();
    void Finish();
    int stage() const { return stage_; }

    void awake() override;
    static void describe(Describe<StagedMove>& d);

private:
    struct Pose {
        Vec3 position, scale;
    };
    Pose poseAt(int stage) const;

    Pose rest_;
    int stage_ = 0;
    Tween running_;
};

} // namespace gw
