// The walk cycle: limb swings from the distance walked.
#include "platform/anim/WalkCycle.h"

#include "platform/core/Context.h"
#include "platform/core/TransformMatrix.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Records the standing pose that `pose` adds its turns to. Since each frame starts again from
// these values, swings never accumulate. The references are copied too, so changing `legL` and the
// others later has no effect until this runs again.
void WalkCycle::start() {
    Ref<GameObject>* refs[] = {&legL, &legR, &armL, &armR};
    for (int i = 0; i < 4; ++i) {
        limbs_[i].object = *refs[i];
        if (GameObject* o = refs[i]->get()) limbs_[i].rest = o->transform().localEulerAngles;
    }
    body_ = body;
    if (GameObject* b = body.get()) bodyRest_ = b->transform().localPosition;
    toolRests_.clear();
    if (GameObject* t = tools.get())
        for (const auto& child : t->children())
            toolRests_.push_back({child.get(), child->transform().localPosition, child->transform().localEulerAngles});
    // Makes the next `update` take its own position as the previous one, so the first frame shows
    // no movement instead of a leap from the origin.
    placed_ = false;
}

// Returns the weight of the reach and writes `angle` only when a tool is away; otherwise the
// caller's angle stays. The first active tool decides, and those after it are not measured.
float WalkCycle::reachFor(float& angle) {
    GameObject* arm = limbs_[3].object.get();
    if (!arm) return 0;
    for (const ToolRest& rest : toolRests_) {
        GameObject* t = rest.tool.get();
        if (!t || !t->activeInHierarchy()) continue;
        // Away by 10 cm or by 20 degrees counts as fully at work.
        Vec3 off = t->transform().localPosition - rest.position;
        // Differences are wrapped below, so 359 degrees against 0 counts as 1 degree.
        Vec3 turn = t->transform().localEulerAngles - rest.rotation;
        auto wrapped = [](float a) { return std::abs(std::remainder(a, 360.f)); };
        // The two measures add up: 5 cm and 10 degrees give 0.5 + 0.5 = 1, already a full reach.
        float away = std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) / 0.1f +
                     (wrapped(turn.x) + wrapped(turn.y) + wrapped(turn.z)) / 20.f;
        if (away < 1e-3f) return 0;
        // Where the tool is, seen from the shoulder in the figure's own frame.
        glm::mat4 toFigure = glm::inverse(worldMatrix(&gameObject()));
        // Column 3 of a world matrix is its translation. Working in the figure's frame keeps the
        // angle independent of where the figure stands or faces.
        glm::vec3 shoulder = glm::vec3(toFigure * worldMatrix(arm)[3]);
        glm::vec3 grip = glm::vec3(toFigure * worldMatrix(t)[3]);
        glm::vec3 d = grip - shoulder;
        // Straight down is 0 degrees; a grip 1 below and 1 in front of the shoulder gives 45.
        angle = std::atan2(d.z, -d.y) * 57.29578f;
        // The arm hangs along -y; turn it the way that brings its end forward.
        glm::vec4 end = localMatrixOf({}, {angle, 0, 0}, {1, 1, 1}) * glm::vec4(0, -1, 0, 0);
        // Tries the turn on a hanging arm and flips the sign if its end swings to the other side
        // than the grip, so the result follows the rotation direction `localMatrixOf` uses.
        if ((end.z > 0) != (d.z > 0)) angle = -angle;
        return std::clamp(away, 0.f, 1.f);
    }
    return 0;
}

void WalkCycle::pose(Limb& limb, Vec3 turn) {
    if (GameObject* o = limb.object.get()) o->transform().localEulerAngles = limb.rest + turn;
}

// Scaled time: a stopped game holds the figure mid-step.
void WalkCycle::update() {
    const float dt = float(ctx().time().deltaTime);
    // Also guards the divisions by `dt` below. `last_` is left alone, so movement made while time
    // stands still counts in the next running frame.
    if (dt <= 0) return;
    Vec3 here = transform().position();
    if (!placed_) last_ = here, placed_ = true;
    Vec3 moved = here - last_;
    last_ = here;
    // Height is left out, so a fall straight down doesn't advance the steps.
    const float ground = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    speed = ground / dt;
    falling = -moved.y / dt > fallSpeed;
    // A jump of more than a few metres in a frame is being put somewhere, not walking.
    if (ground < 2) phase = std::fmod(phase + ground / std::max(stride, 0.05f), 1.f);
    // The exponential makes easing independent of frame rate: two steps of 0.05 s close the same
    // 63% of a gap as one of 0.1 s.
    const float follow = 1 - std::exp(-dt * 10);
    // The swing is full from 3 metres a second; 1.5 gives half of it.
    amount_ += (std::clamp(speed / 3.f, 0.f, 1.f) - amount_) * follow;
    fall_ += ((falling ? 1.f : 0.f) - fall_) * follow;

    const float s = std::sin(phase * 6.2831853f);
    // At phase 0.25 and a full walk, `leg` is 32 and `arm` 24 with the default swings. The signs
    // below set left against right, and each arm against the leg on its side.
    const float leg = s * legSwing * amount_, arm = s * armSwing * amount_;
    // Falling: arms up and out, legs apart.
    pose(limbs_[0], {-leg - 20 * fall_, 0, -12 * fall_});
    pose(limbs_[1], {leg - 20 * fall_, 0, 12 * fall_});
    float angle = reachAngle_;
    float wanted = reachFor(angle);
    reachAngle_ = angle;
    // Eases faster than the walk does. When the tool is back at rest, `reachAngle_` keeps its last
    // value while `reach_` fades, so the arm returns smoothly.
    reach_ += (wanted - reach_) * (1 - std::exp(-dt * 16));
    pose(limbs_[2], {arm, 0, -70 * fall_});
    // `reach_` 0 is the plain swing, 1 points fully at the tool.
    pose(limbs_[3], {lerp(-arm, reachAngle_, reach_), 0, 70 * fall_});
    // The absolute sine peaks twice a cycle, at phases 0.25 and 0.75: one rise for each foot's
    // step.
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
              "figure's own timings are left as they are.")
        .note("`tools`: the frame of the figure's tools; while one of its children is away from where it stood on the "
              "first frame (a task's stroke), `armR` reaches for it.");
    d.field("legL", &WalkCycle::legL)
        .field("legR", &WalkCycle::legR)
        .field("armL", &WalkCycle::armL)
        .field("armR", &WalkCycle::armR)
        .field("body", &WalkCycle::body)
        .field("tools", &WalkCycle::tools)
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
