// The walk cycle: limb swings from the distance walked.
#include "platform/anim/WalkCycle.h"

#include "platform/core/Context.h"

#include <algorithm>
#include <cmath>

namespace gw {

void WalkCycle::start() {
    Ref<GameObject>* refs[] = {&legL, &legR, &armL, &armR};
    for (int i = 0; i < 4; ++i) {
        limbs_[i].object = *refs[i];
        if (GameObject* o = refs[i]->get()) limbs_[i].rest = o->transform().localEulerAngles;
    }
    body_ = body;
    if (GameObject* b = body.get()) bodyRest_ = b->transform().localPosition;
    placed_ = false;
}

void WalkCycle::pose(Limb& limb, Vec3 turn) {
    if (GameObject* o = limb.object.get()) o->transform().localEulerAngles = limb.rest + turn;
}

// Scaled time: a stopped game holds the figure mid-step.
void WalkCycle::update() {
    const float dt = float(ctx().time().deltaTime);
    if (dt <= 0) return;
    Vec3 here = transform().position();
    if (!placed_) last_ = here, placed_ = true;
    Vec3 moved = here - last_;
    last_ = here;
    const float ground = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    speed = ground / dt;
    falling = -moved.y / dt > fallSpeed;
    // A jump of more than a few metres in a frame is being put somewhere, not walking.
    if (ground < 2) phase = std::fmod(phase + ground / std::max(stride, 0.05f), 1.f);
    const float follow = 1 - std::exp(-dt * 10);
    amount_ += (std::clamp(speed / 3.f, 0.f, 1.f) - amount_) * follow;
    fall_ += ((falling ? 1.f : 0.f) - fall_) * follow;

    const float s = std::sin(phase * 6.2831853f);
    const float leg = s * legSwing * amount_, arm = s * armSwing * amount_;
    // Falling: arms up and out, legs apart.
    pose(limbs_[0], {-leg - 20 * fall_, 0, -12 * fall_});
    pose(limbs_[1], {leg - 20 * fall_, 0, 12 * fall_});
    pose(limbs_[2], {arm, 0, -70 * fall_});
    pose(limbs_[3], {-arm, 0, 70 * fall_});
    if (GameObject* b = body_.get()) b->transform().localPosition = bodyRest_ + Vec3{0, bob * amount_ * std::abs(s), 0};
}

void WalkCycle::describe(Describe<WalkCycle>& d) {
    d.purpose("Makes a figure walk: its leg and arm pivots (`legL`, `legR`, `armL`, `armR`) swing about their x axis "
              "in step with the ground its object covers (a full cycle per `stride` metres), `body` bobs, the limbs "
              "ease back to standing when it stops and spread into a fall pose while it drops faster than "
              "`fallSpeed`.")
        .reacts(Moment::FirstFrame, "takes the limbs' rotations and the body's position as the standing pose.")
        .reacts(Moment::EveryFrame, "advances `phase` by the distance walked and poses the limbs; game time, so a "
                                    "stopped game holds the pose.")
        .note("It reads only its object's motion: whatever moves the figure moves its limbs the same way, and the "
              "figure's own timings are left as they are.");
    d.field("legL", &WalkCycle::legL)
        .field("legR", &WalkCycle::legR)
        .field("armL", &WalkCycle::armL)
        .field("armR", &WalkCycle::armR)
        .field("body", &WalkCycle::body)
        .field("stride", &WalkCycle::stride)
        .field("legSwing", &WalkCycle::legSwing)
        .field("armSwing", &WalkCycle::armSwing)
        .field("bob", &WalkCycle::bob)
        .field("fallSpeed", &WalkCycle::fallSpeed)
        .state("phase", &WalkCycle::phase)
        .state("speed", &WalkCycle::speed)
        .state("falling", &WalkCycle::falling);
}

GW_COMPONENT(WalkCycle)

} // namespace gw
