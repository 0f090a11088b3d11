// A walking figure: legs and arms swing about their pivots in step with the
// ground its object covers (one cycle per `stride` metres, so the feet keep
// pace at any speed), ease back to standing when it stops, and spread into a
// fall pose while it drops. It reads only its object's motion, never the
// input, so whatever moves the figure (the player, the bot, the console)
// moves its limbs the same way. Scene data, on the worker:
//   { "type": "WalkCycle", "legL": "@./LegL", "legR": "@./LegR", "armL": "@./ArmL", "armR": "@./ArmR" }
#pragma once

#include "platform/core/Reflection.h"

#include <vector>

namespace gw {

class WalkCycle : public Component {
public:
    Ref<GameObject> legL, legR, armL, armR; // pivots (hip, shoulder): they turn about their local x axis
    Ref<GameObject> body;                   // bobs up and down with each step, when given
    // The tools' frame (the worker's ToolSocket): while one of its children is
    // away from where it first stood, `armR` reaches for it, so the hand goes
    // with the shovel's strokes and the trowel's sweeps.
    Ref<GameObject> tools;
    float stride = 1.3f; // metres per full cycle (a step of each foot)
    float legSwing = 32; // degrees forward and back at a full walk
    float armSwing = 24;
    float bob = 0.04f;      // metres the body rises at each step
    float fallSpeed = 2.5f; // metres a second downward from which the fall pose shows
    float phase = 0;        // of the cycle, 0..1, advanced by the distance walked
    float speed = 0;        // metres a second along the ground, this frame
    bool falling = false;

    void start() override;
    void update() override;

    static void describe(Describe<WalkCycle>& d);

private:
    struct Limb {
        Ref<GameObject> object;
        Vec3 rest;
    };
    void pose(Limb& limb, Vec3 turn);

    // How far `armR` turns (about x) to point at the tool that is away from
    // its rest, and how far it is away (0..1); none: 0.
    float reachFor(float& angle);

    Limb limbs_[4]; // legL, legR, armL, armR
    struct ToolRest {
        Ref<GameObject> tool;
        Vec3 position, rotation;
    };
    std::vector<ToolRest> toolRests_;
    float reach_ = 0, reachAngle_ = 0;
    Ref<GameObject> body_;
    Vec3 bodyRest_;
    Vec3 last_;
    bool placed_ = false;
    float amount_ = 0; // 0 standing .. 1 a full walk, eased
    float fall_ = 0;   // 0 .. 1 into the fall pose, eased
};

} // namespace gw
