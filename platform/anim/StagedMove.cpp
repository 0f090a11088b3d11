// Stage by stage between where an object stands and an offset pose.
#include "platform/anim/StagedMove.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace gw {

// Interpolates straight from the two end poses, so stages add up no error. With `stages` 3,
// `offset` y -0.3 and `settle` off, stage 1 gives t = 1/3 and stands 0.1 below rest. `stage` isn't
// clamped here; callers keep it between 0 and the last stage.
StagedMove::Pose StagedMove::poseAt(int stage) const {
    Pose far{rest_.position + offset, {rest_.scale.x * scale.x, rest_.scale.y * scale.y, rest_.scale.z * scale.z}};
    // A stage count of 0 or less is treated as 1, which also keeps the division defined.
    float t = float(stage) / float(std::max(stages, 1));
    const Pose& from = settle ? far : rest_;
    const Pose& to = settle ? rest_ : far;
    return {lerp(from.position, to.position, t), lerp(from.scale, to.scale, t)};
}

// Where the scene puts it is the rest pose. A piece that settles stays there
// until its first stage: its colliders and triggers must not move before then.
void StagedMove::awake() {
    // Both ends of the movement derive from this pose, so a later move by other code is not taken
    // into account by the stages.
    rest_ = {transform().localPosition, transform().localScale};
    stage_ = 0;
}

void StagedMove::Advance() {
    if (stage_ >= std::max(stages, 1)) return;
    // The earlier tween goes first, or two of them would write the same transform.
    running_.kill(true);
    // `from` is read before the increment and `to` after it. `stage_` therefore counts the stage
    // now under way, even while the object is still moving.
    Pose from = poseAt(stage_), to = poseAt(++stage_);
    // `awake` left the object at rest, so the first settling stage has to put it at the far pose
    // itself.
    if (settle && stage_ == 1) transform().localPosition = from.position, transform().localScale = from.scale;
    Transform* t = &transform();
    running_ = tween::custom(
                   ctx(), *this, [] {},
                   [t, from, to](float p) {
                       t->localPosition = lerp(from.position, to.position, p);
                       t->localScale = lerp(from.scale, to.scale, p);
                   },
                   duration)
                   .setEase(ease);
}

// Works from any stage, even before the first `Advance`. The tween is killed before the pose is
// written so that it can't overwrite it, and `stage_` at its last value makes further `Advance`
// calls do nothing.
void StagedMove::Finish() {
    running_.kill();
    stage_ = std::max(stages, 1);
    Pose p = poseAt(stage_);
    transform().localPosition = p.position;
    transform().localScale = p.scale;
}

void StagedMove::describe(Describe<StagedMove>& d) {
    d.purpose("Moves its object stage by stage between where it stands and a far pose (`offset` from there, its scale "
              "times `scale`): a heap that sinks with each dig, cement that rises in its form, a board that drops "
              "into place. Each `Advance` is one stage of `duration` seconds with the easing `ease`.")
        .reacts(Moment::Creation, "takes where the object stands as its rest pose.")
        .note("`settle` on: the first stage starts at the far pose and the last ends at the rest pose (a piece put "
              "in place); off: from the rest pose to the far pose (work that wears away or fills up). `Finish` jumps "
              "to the last stage.");
    d.field("offset", &StagedMove::offset)
        .field("scale", &StagedMove::scale)
        .field("stages", &StagedMove::stages)
        .field("duration", &StagedMove::duration)
        .field("ease", &StagedMove::ease)
        .field("settle", &StagedMove::settle)
        .op("Advance", &StagedMove::Advance)
        .op("Finish", &StagedMove::Finish);
}

GW_COMPONENT(StagedMove)

} // namespace gw
