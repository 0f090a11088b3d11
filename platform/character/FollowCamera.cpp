// Following the character: the wanted place behind it, rising over what
// stands between, the sweep that keeps the camera out of geometry, smoothing,
// see-through occluders, framing an event, and facing the point looked at.
#include "platform/character/FollowCamera.h"

#include "platform/character/CharacterController.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

namespace gw {

namespace {
constexpr float Pi = 3.14159265358979f;
bool usable(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::abs(v.x) < 1e5f &&
           std::abs(v.y) < 1e5f && std::abs(v.z) < 1e5f;
}
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 direction(float pitchDegrees, float yawDegrees) {
    float p = pitchDegrees * Pi / 180, y = yawDegrees * Pi / 180;
    return {std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)};
}
// Per frame, the share of the way to a target covered at `rate` per second.
float approach(float rate, float dt) { return 1 - std::exp(-std::max(0.0f, rate) * std::max(0.0f, dt)); }

bool under(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Whether the segment a-b passes through the object's unit mesh (the box
// [-0.5, 0.5] in its own frame, which holds every primitive but the capsule).
bool segmentCrosses(const GameObject& o, const Vec3& a, const Vec3& b) {
    glm::mat4 world = worldMatrix(&o);
    if (std::abs(glm::determinant(world)) < 1e-9f) return false;
    glm::mat4 inv = glm::inverse(world);
    glm::vec3 p = glm::vec3(inv * glm::vec4(a.x, a.y, a.z, 1));
    glm::vec3 q = glm::vec3(inv * glm::vec4(b.x, b.y, b.z, 1));
    float half = o.getComponent<MeshRenderer>()->mesh == PrimitiveMesh::Capsule ? 1.0f : 0.5f;
    glm::vec3 ext(0.5f, half, 0.5f);
    float t0 = 0, t1 = 1;
    glm::vec3 d = q - p;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
            if (p[k] < -ext[k] || p[k] > ext[k]) return false;
            continue;
        }
        float u = (-ext[k] - p[k]) / d[k], v = (ext[k] - p[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}
} // namespace

void FollowCamera::start() {
    // With followTurn at 0 nothing else changes yaw_, so the camera keeps the heading the target
    // has here.
    if (GameObject* t = target.get()) yaw_ = finiteOr(t->transform().eulerAngles().y, 0);
    follow(0, true);
}

void FollowCamera::update() { follow(static_cast<float>(ctx().time().unscaledDeltaTime), false); }

void FollowCamera::setFixed(bool fixed) {
    fixedView = fixed;
    follow(0, true);
}

void FollowCamera::snap() { follow(0, true); }

void FollowCamera::frame(GameObject* event) {
    framed_ = event;
    framedUntil_ = ctx().time().unscaledTime + std::clamp(finiteOr(frameTime, 5), 0.0f, 600.0f);
}

void FollowCamera::onDisable() { restoreFaded(); }

float FollowCamera::clearPitch(const Vec3& focus, float far, float from) {
    auto* world = ctx().find<PhysicsWorld>();
    GameObject* subject = target.get();
    if (!world || !subject || far < 1e-3f) return from;
    const auto* own = subject->getComponent<CharacterController>();
    float top = std::clamp(finiteOr(riseLimit, 80), from, 89.0f);
    float r = std::clamp(finiteOr(radius, 0.25f), 0.01f, 2.0f);
    // In steps of a few degrees: the first with a clear line of sight and room
    // for the camera, or the highest.
    for (float p = from;; p = std::min(top, p + 4)) {
        Vec3 eye = focus - direction(p, yaw_) * far;
        if (p >= top ||
            (!world->raycast(focus, eye, own).hit && world->capsulePenetrations(eye, r, 2 * r, own).empty()))
            return p;
    }
}

void FollowCamera::fadeBetween(const Vec3& eye, const std::vector<Vec3>& shown, float dt, bool immediate) {
    float opacity = std::clamp(finiteOr(seeThrough, 0.3f), 0.0f, 1.0f);
    GameObject* subject = target.get();
    for (Faded& f : faded_) f.between = false;
    if (opacity < 1 && subject) {
        ctx().forEachObject([&](GameObject& o) {
            if (&o == subject || !o.activeInHierarchy() || under(o, *subject)) return true;
            auto* r = o.getComponent<MeshRenderer>();
            if (!r || !r->enabled() || !r->material) return true;
            auto known =
                std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.get() == r; });
            // Already see-through meshes (markers, previews, glass) stay as they
            // are, unless the camera is inside one (a marker's tall cylinder).
            const MaterialRef& own = known != faded_.end() ? known->original : r->material;
            bool crosses = false;
            if (own && own->color.a < 0.999f)
                crosses = segmentCrosses(o, eye, eye);
            else
                for (const Vec3& s : shown) crosses = crosses || segmentCrosses(o, eye, s);
            if (!crosses) return true;
            if (known == faded_.end()) {
                faded_.push_back({r, r->material, r->material, 0, false});
                known = faded_.end() - 1;
            }
            known->between = true;
            return true;
        });
    }
    float step = immediate ? 1.0f : std::max(0.0f, dt) * 4; // a quarter of a second to fade
    for (auto it = faded_.begin(); it != faded_.end();) {
        auto* r = static_cast<MeshRenderer*>(it->renderer.get());
        // A task that gave the mesh a material of its own: that one is what it is now.
        if (r && r->material != it->shown) {
            it->original = r->material;
            it->shown = r->material;
        }
        it->amount = std::clamp(it->amount + (it->between ? step : -step), 0.0f, 1.0f);
        if (!r || !it->original || (it->amount <= 0 && !it->between)) {
            if (r && it->original) r->material = it->original;
            it = faded_.erase(it);
            continue;
        }
        // A few levels of opacity, so a fade makes a handful of copies, not one per frame.
        float alpha = it->original->color.a * lerp(1.0f, opacity, std::round(it->amount * 8) / 8);
        if (std::abs(it->shown->color.a - alpha) > 1e-4f) {
            auto copy = std::make_shared<Material>(*it->original);
            copy->color.a = alpha;
            it->shown = std::move(copy);
            r->material = it->shown;
        }
        ++it;
    }
}

void FollowCamera::restoreFaded() {
    for (Faded& f : faded_)
        if (auto* r = static_cast<MeshRenderer*>(f.renderer.get()); r && r->material == f.shown && f.original)
            r->material = f.original;
    faded_.clear();
}

void FollowCamera::follow(float dt, bool immediate) {
    Transform& t = transform();
    if (fixedView) {
        if (usable(fixedPosition)) t.setPosition(fixedPosition);
        if (usable(fixedAngles)) t.setEulerAngles(fixedAngles);
        placed_ = false; // following again starts from where it should be
        restoreFaded();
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
    float far = std::clamp(finiteOr(distance, 4.5f), 0.0f, 1000.0f);
    float rate = std::max(0.0f, finiteOr(smoothing, 6.0f));

    // An event framed beside the target: the point looked at moves between
    // them and the camera moves back until both are in the picture.
    GameObject* event = framed_.get();
    bool framing = event && event->activeInHierarchy() && ctx().time().unscaledTime < framedUntil_;
    if (!framing) framed_ = nullptr;
    framing_ = immediate ? (framing ? 1.0f : 0.0f)
                         : std::clamp(framing_ + (framing ? 1 : -1) * std::max(0.0f, dt) * 1.5f, 0.0f, 1.0f);
    Vec3 eventAt = event ? event->transform().position() : focus;
    if (framing_ > 0 && usable(eventAt)) {
        Vec3 between = (focus + eventAt) * 0.5f;
        float apart = length(eventAt - focus);
        focus = lerp(focus, between, framing_);
        far = lerp(far, std::max(far, apart * 1.3f + 4), framing_);
    }

    // Rising over what stands between, smoothly: the lowest clear pitch from
    // the one asked for, up to riseLimit.
    // Where the target is heading counts too, so the camera has risen before
    // a wall it walks back to comes between.
    float base = std::clamp(finiteOr(pitch, 25.0f), -89.0f, 89.0f);
    float wantedPitch = clearPitch(focus, far, base);
    if (!immediate && placed_ && dt > 1e-5f && usable(lastFocus_)) {
        Vec3 ahead = focus + (focus - lastFocus_) * (0.5f / dt);
        if (usable(ahead) && length(ahead - focus) < 5)
            wantedPitch = std::max(wantedPitch, clearPitch(ahead, far, base));
    }
    lastFocus_ = focus;
    if (immediate || !placed_ || !std::isfinite(pitchNow_))
        pitchNow_ = wantedPitch;
    else
        pitchNow_ += (wantedPitch - pitchNow_) * approach(rate, dt);
    Vec3 wanted = focus - direction(pitchNow_, yaw_) * far;

    Vec3 now = t.position();
    if (immediate || !placed_ || !usable(now)) {
        now = wanted;
    } else {
        now = lerp(now, wanted, approach(rate, dt));
    }
    // The last resort, when rising is not enough (a roof over the target):
    // pulled in to the first thing on the line between the point looked at
    // and the camera, less its own radius, so it is never inside geometry;
    // the character itself does not count.
    if (auto* world = ctx().find<PhysicsWorld>()) {
        Vec3 out = now - focus;
        float len = length(out);
        const auto* own = subject->getComponent<CharacterController>();
        float r = std::clamp(finiteOr(radius, 0.25f), 0.01f, 2.0f);
        SweepHit hit = len > 1e-4f ? world->raycast(focus, now, own) : SweepHit{};
        if (hit.hit) now = focus + out * (std::max(0.0f, hit.fraction * len - r) / len);
        // Beside a wall it does not see through: pushed out of it.
        for (const Penetration& p : world->capsulePenetrations(now, r, 2 * r, own))
            now = now + p.normal * (p.depth + 0.01f);
    }
    placed_ = true;
    t.setPosition(now);
    // What still stands between the camera and the target (or the framed
    // event) is shown see-through.
    std::vector<Vec3> shown{subject->transform().position() + Vec3{0, finiteOr(lookHeight, 1.4f), 0}};
    if (framing && usable(eventAt)) shown.push_back(eventAt);
    fadeBetween(now, shown, dt, immediate);

    Vec3 look = focus - now;
    float flat = std::sqrt(look.x * look.x + look.z * look.z);
    if (flat > 1e-6f || std::abs(look.y) > 1e-6f)
        t.setEulerAngles({-std::atan2(look.y, flat) * 180 / Pi, std::atan2(look.x, look.z) * 180 / Pi, 0});
}

void FollowCamera::describe(Describe<FollowCamera>& d) {
    d.purpose("The third-person camera: follows `target` from behind and above (`distance`, `pitch`, `lookHeight`), "
              "smoothed; rises (up to `riseLimit` degrees) over a solid shape that comes between, shows meshes still "
              "between at `seeThrough` opacity, and is pulled in only when rising is not enough; `frame` keeps an "
              "event in view beside the target for `frameTime` seconds; or holds a fixed view (`fixedView`, "
              "`fixedPosition`, `fixedAngles`).")
        .reacts(Moment::FirstFrame, "takes its place behind the target at once.");
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("pitch", &FollowCamera::pitch)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing)
        .field("followTurn", &FollowCamera::followTurn)
        .field("radius", &FollowCamera::radius)
        .field("riseLimit", &FollowCamera::riseLimit)
        .field("seeThrough", &FollowCamera::seeThrough)
        .field("frameTime", &FollowCamera::frameTime)
        .field("fixedView", &FollowCamera::fixedView)
        .field("fixedPosition", &FollowCamera::fixedPosition)
        .field("fixedAngles", &FollowCamera::fixedAngles)
        .op("setFixed", &FollowCamera::setFixed)
        .op("snap", &FollowCamera::snap)
        .op("frame", &FollowCamera::frame);
}

GW_COMPONENT(FollowCamera)

} // namespace gw
