// Following the character: the wanted place behind it, the sweep that keeps
// the view clear, smoothing, and facing the point looked at.
#include "platform/character/FollowCamera.h"

#include "platform/character/CharacterController.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr float Pi = 3.14159265358979f;
bool usable(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::abs(v.x) < 1e5f &&
           std::abs(v.y) < 1e5f && std::abs(v.z) < 1e5f;
}
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

void FollowCamera::start() {
    if (GameObject* t = target.get()) yaw_ = finiteOr(t->transform().eulerAngles().y, 0);
    follow(0, true);
}

void FollowCamera::update() { follow(static_cast<float>(ctx().time().unscaledDeltaTime), false); }

void FollowCamera::setFixed(bool fixed) {
    fixedView = fixed;
    follow(0, true);
}

void FollowCamera::snap() { follow(0, true); }

void FollowCamera::follow(float dt, bool immediate) {
    Transform& t = transform();
    if (fixedView) {
        if (usable(fixedPosition)) t.setPosition(fixedPosition);
        if (usable(fixedAngles)) t.setEulerAngles(fixedAngles);
        placed_ = false; // following again starts from where it should be
        return;
    }
    GameObject* subject = target.get();
    if (!subject) return;
    Vec3 focus = subject->transform().position() + Vec3{0, finiteOr(lookHeight, 1.4f), 0};
    if (!usable(focus)) return;

    if (followTurn > 0 && std::isfinite(followTurn)) {
        float facing = finiteOr(subject->transform().eulerAngles().y, yaw_);
        float delta = std::remainder(facing - yaw_, 360.0f);
        float turn = immediate ? std::abs(delta) : followTurn * dt;
        yaw_ += std::clamp(delta, -turn, turn);
    }
    float p = std::clamp(finiteOr(pitch, 25.0f), -89.0f, 89.0f) * Pi / 180, y = yaw_ * Pi / 180;
    Vec3 forward{std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)};
    float far = std::clamp(finiteOr(distance, 4.5f), 0.0f, 1000.0f);
    Vec3 wanted = focus - forward * far;

    Vec3 now = t.position();
    if (immediate || !placed_ || !usable(now)) {
        now = wanted;
    } else {
        float k = 1 - std::exp(-std::max(0.0f, finiteOr(smoothing, 6.0f)) * std::max(0.0f, dt));
        now = lerp(now, wanted, k);
    }
    // Pulled in to the first thing between the point looked at and the
    // camera, less its own radius, at once; the character itself does not count.
    if (auto* world = ctx().find<PhysicsWorld>()) {
        Vec3 out = now - focus;
        float len = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
        const auto* own = subject->getComponent<CharacterController>();
        float r = std::clamp(finiteOr(radius, 0.25f), 0.01f, 2.0f);
        SweepHit hit = len > 1e-4f ? world->sweepSphere(focus, now, r, own) : SweepHit{};
        if (hit.hit) now = focus + out * (std::max(0.0f, hit.fraction * len - 0.05f) / len);
    }
    placed_ = true;
    t.setPosition(now);

    Vec3 look = focus - now;
    float flat = std::sqrt(look.x * look.x + look.z * look.z);
    if (flat > 1e-6f || std::abs(look.y) > 1e-6f)
        t.setEulerAngles({-std::atan2(look.y, flat) * 180 / Pi, std::atan2(look.x, look.z) * 180 / Pi, 0});
}

void FollowCamera::describe(Describe<FollowCamera>& d) {
    d.purpose("The third-person camera: follows `target` from behind and above (`distance`, `pitch`, `lookHeight`), "
              "smoothed, pulled in when a wall comes between; or holds a fixed view (`fixedView`, `fixedPosition`, "
              "`fixedAngles`).")
        .reacts(Moment::FirstFrame, "takes its place behind the target at once.");
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("pitch", &FollowCamera::pitch)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing)
        .field("followTurn", &FollowCamera::followTurn)
        .field("radius", &FollowCamera::radius)
        .field("fixedView", &FollowCamera::fixedView)
        .field("fixedPosition", &FollowCamera::fixedPosition)
        .field("fixedAngles", &FollowCamera::fixedAngles)
        .op("setFixed", &FollowCamera::setFixed)
        .op("snap", &FollowCamera::snap);
}

GW_COMPONENT(FollowCamera)

} // namespace gw
