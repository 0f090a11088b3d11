// Moving the character by sweeps: carried by its ground, pushed out of
// whatever overlaps it, step up, slide, step down, gravity, facing.
#include "platform/character/CharacterController.h"

#include "platform/character/MoveInput.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gw {

namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float MaxFallSpeed = 50.0f;
constexpr float FarAway = 1.0e5f;
constexpr float BelowWorld = 20.0f; // metres under the lowest solid shape

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
bool usable(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::abs(v.x) < FarAway &&
           std::abs(v.y) < FarAway && std::abs(v.z) < FarAway;
}
std::string text(const Vec3& v) {
    std::ostringstream out;
    out << "[" << v.x << "," << v.y << "," << v.z << "]";
    return out.str();
}
float clampPositive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }
} // namespace

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.character = true;
    return s;
}

float CharacterController::skin() const { return std::min(0.02f, radius * 0.1f); }

void CharacterController::start() {
    start_ = transform().position();
    placedOnce_ = usable(start_);
    if (!placedOnce_) start_ = {};
}

// Told once until it stands on something again: with no ground under its
// start it would otherwise fill the log, falling and being put back.
void CharacterController::putBack(const std::string& why) {
    if (!putBackTold_)
        ctx().log().error("CharacterController on " + gameObject().path() + ": " + why + "; put back at its start " +
                          text(start_));
    putBackTold_ = true;
    transform().setPosition(start_);
    grounded_ = false;
    fallSpeed_ = 0;
    ground_.reset();
    if (auto* world = ctx().find<PhysicsWorld>()) world->place(*this);
}

// Sliding: each sweep goes as far as it can, and what is left of the move
// follows the surface met. For walking, surfaces count as upright walls, so
// nothing is climbed by sliding (stairs are climbed by stepping).
Vec3 CharacterController::slide(Vec3 c, Vec3 move, bool wallsOnly) {
    auto& world = ctx().get<PhysicsWorld>();
    const Vec3 wanted = move;
    for (int i = 0; i < 4; ++i) {
        float len = length(move);
        if (len < 1e-6f) break;
        SweepHit hit = world.sweepCapsule(c, c + move, radius, height, this);
        if (!hit.hit) {
            c = c + move;
            break;
        }
        // Stop a skin's width off the surface, measured along its normal, so
        // that the next sweep does not begin touching it.
        Vec3 n = hit.normal;
        float facing = std::max(0.1f, -dot(move * (1 / len), n));
        float travel = std::max(0.0f, hit.fraction * len - skin() / facing);
        c = c + move * (travel / len);
        Vec3 rest = move * (1 - hit.fraction);
        if (wallsOnly) n.y = 0;
        float nl = length(n);
        if (nl < 1e-4f) break;
        n = n * (1 / nl);
        rest = rest - n * dot(rest, n);
        if (dot(rest, wanted) <= 0) break;
        move = rest;
    }
    return c;
}

// Out of whatever the capsule overlaps after moving by `piece` from `from`.
// Walking, the push is level: what is in the way is a wall, never a ramp to
// slide up. A piece can only run as deep into something as it is long, and
// the way out is back against it: a push that says otherwise (a thin wall
// seen from its far side) keeps the capsule where it was.
Vec3 CharacterController::settle(Vec3 from, Vec3 piece, bool level) {
    auto& world = ctx().get<PhysicsWorld>();
    Vec3 c = from + piece;
    float pushed = 0;
    const float allowed = length(piece) + 2 * skin();
    for (int i = 0; i < 4; ++i) {
        auto found = world.capsulePenetrations(c, radius, height, this);
        if (found.empty()) break;
        auto deepest = std::max_element(found.begin(), found.end(),
                                        [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
        if (deepest->depth < 1e-5f) break;
        Vec3 n = deepest->normal;
        float distance = deepest->depth + skin() * 0.5f;
        if (level) {
            float flat = std::sqrt(n.x * n.x + n.z * n.z);
            if (flat < 1e-3f) break;
            distance = distance / flat;
            n = {n.x / flat, 0, n.z / flat};
        }
        pushed += distance;
        if (dot(n, piece) > 1e-4f || pushed > allowed) return from;
        c = c + n * distance;
    }
    return c;
}

// Whatever overlaps the capsule (a platform that moved into it, a wall it
// was placed in) pushes it out the shortest way.
Vec3 CharacterController::pushOut(Vec3 c) {
    auto& world = ctx().get<PhysicsWorld>();
    float moved = 0;
    GameObject* inside = nullptr;
    for (int i = 0; i < 8; ++i) {
        auto found = world.capsulePenetrations(c, radius, height, this);
        if (found.empty()) break;
        auto deepest = std::max_element(found.begin(), found.end(),
                                        [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
        if (deepest->depth < 1e-4f) break;
        c = c + deepest->normal * (deepest->depth + 1e-3f);
        moved += deepest->depth;
        inside = deepest->object;
    }
    bool deep = moved > radius * 0.5f;
    if (deep && !wasInside_)
        ctx().log().error("CharacterController on " + gameObject().path() + ": placed inside " +
                          (inside ? inside->path() : std::string("a shape")) + "; pushed out by " +
                          std::to_string(moved) + " m");
    wasInside_ = deep;
    return c;
}

void CharacterController::fixedUpdate() {
    auto& world = ctx().get<PhysicsWorld>();
    const float dt = static_cast<float>(ctx().time().fixedDeltaTime);
    if (!(dt > 0)) return;
    if (!placedOnce_) start();
    radius = clampPositive(radius, 0.3f);
    height = std::max(clampPositive(height, 1.8f), 2 * radius);

    Vec3 feet = transform().position();
    if (!usable(feet)) {
        putBack("position " + text(feet) + " is not a usable position");
        return;
    }
    Vec3 offset = usable(center) ? center : Vec3{0, height / 2, 0};
    // Carried by what it stands on: the platform's move since the last step.
    if (GameObject* g = ground_.get(); g && grounded_ && g->activeInHierarchy()) {
        Vec3 now = g->transform().position();
        if (usable(now)) feet = feet + (now - groundAt_);
    }
    Vec3 c = pushOut(feet + offset);

    // The input, in the camera's frame.
    Vec2 in = ctx().get<Input>().move;
    if (!std::isfinite(in.x) || !std::isfinite(in.y)) in = {};
    float inLen = std::sqrt(in.x * in.x + in.y * in.y);
    if (inLen > 1) in = {in.x / inLen, in.y / inLen};
    MoveFrame frame = MoveFrame::of(camera.get());
    Vec3 way = frame.right * in.x + frame.forward * in.y;
    float speed = std::isfinite(walkSpeed) ? std::clamp(walkSpeed, 0.0f, FarAway) : 0.0f;
    Vec3 move = way * (speed * dt);
    float step = std::isfinite(stepHeight) ? std::clamp(stepHeight, 0.0f, height) : 0.0f;
    float limit = std::isfinite(slopeLimit) ? std::clamp(slopeLimit, 0.0f, 90.0f) : 45.0f;
    const float minUp = std::cos(limit * Pi / 180) - 1e-4f;
    const float feetY = c.y - offset.y;
    // Ground it can stand on. Met on an edge (a stair's nosing), the sweep's
    // normal leans: the surface just beyond the edge decides, if that edge is
    // no higher than a step.
    auto walkable = [&](const SweepHit& h, const Vec3& centre) {
        if (!h.hit) return false;
        if (h.normal.y >= minUp) return true;
        if (h.normal.y <= 0.05f || h.point.y > feetY + step + skin()) return false;
        Vec3 away{h.point.x - centre.x, 0, h.point.z - centre.z};
        float len = length(away);
        if (len < 1e-4f) return false;
        Vec3 p = h.point + away * (0.003f / len);
        SweepHit surface = world.raycast(p + Vec3{0, 0.05f, 0}, p - Vec3{0, 0.05f, 0}, this);
        return surface.hit && surface.normal.y >= minUp;
    };
    auto land = [&](const SweepHit& h) {
        grounded_ = true;
        putBackTold_ = false;
        fallSpeed_ = 0;
        ground_ = h.object;
    };
    // Down onto the ground within `reach`, if there is ground to stand on.
    auto snapDown = [&](Vec3& centre, float reach) {
        SweepHit down = world.sweepCapsule(centre, centre - Vec3{0, reach, 0}, radius, height, this);
        if (!walkable(down, centre)) return false;
        centre = centre - Vec3{0, std::max(0.0f, down.fraction * reach - skin()), 0};
        land(down);
        return true;
    };

    // The move goes in pieces shorter than the capsule's radius, each
    // followed by pushing out of what it ran into: nothing thin is passed
    // at any speed or frame step.
    const float moveLen = length(move);
    const int pieces = moveLen > 0 ? std::min(256, static_cast<int>(std::ceil(moveLen / (radius * 0.5f)))) : 0;
    const Vec3 piece = pieces > 0 ? move * (1.0f / pieces) : Vec3{};
    const Vec3 dir = moveLen > 0 ? move * (1 / moveLen) : Vec3{};
    bool wasGrounded = grounded_;
    grounded_ = false;
    for (int i = 0; i < pieces; ++i) {
        Vec3 level = settle(c, piece, wasGrounded);
        float levelGain = dot(level - c, dir);
        if (wasGrounded && step > 0 && levelGain < 0.9f * length(piece)) {
            // Blocked on the level: try a step up, along, and down again.
            SweepHit up = world.sweepCapsule(c, c + Vec3{0, step, 0}, radius, height, this);
            float rise = up.hit ? std::max(0.0f, up.fraction * step - skin()) : step;
            Vec3 raised = c + Vec3{0, rise, 0};
            Vec3 ahead = settle(raised, piece, true);
            if (rise > 0 && dot(ahead - raised, dir) > levelGain + 1e-4f && snapDown(ahead, rise + skin())) {
                c = ahead;
                continue;
            }
        }
        c = level;
    }
    if (wasGrounded) {
        // Keeps its feet on the ground going down stairs and slopes; off an
        // edge it starts falling.
        if (!snapDown(c, step + skin())) grounded_ = false;
    } else {
        fallSpeed_ = std::min(fallSpeed_ + clampPositive(gravity, 20.0f) * dt, MaxFallSpeed);
        float fall = fallSpeed_ * dt;
        if (!snapDown(c, fall + skin())) {
            SweepHit down = world.sweepCapsule(c, c - Vec3{0, fall, 0}, radius, height, this);
            if (down.hit)
                c = settle(c, Vec3{0, -fall, 0}, false); // down along a slope too steep to stand on
            else
                c = c - Vec3{0, fall, 0};
        }
    }

    // Facing the way it walks.
    if (inLen > 1e-3f) {
        float target = std::atan2(way.x, way.z) * 180 / Pi;
        Vec3 e = transform().eulerAngles();
        float current = std::isfinite(e.y) ? e.y : 0;
        float delta = std::remainder(target - current, 360.0f);
        float turn = std::isfinite(turnSpeed) ? std::max(0.0f, turnSpeed) * dt : 0.0f;
        transform().setEulerAngles({0, current + std::clamp(delta, -turn, turn), 0});
    }

    Vec3 placed = c - offset;
    float floor = world.lowestSolid();
    if (floor < -1.0e3f) floor = start_.y;
    if (!usable(placed)) {
        putBack("its move ended at " + text(placed));
        return;
    }
    if (placed.y < floor - BelowWorld) {
        putBack("fell below the world at " + text(placed));
        return;
    }
    transform().setPosition(placed);
    world.place(*this);
    if (GameObject* g = ground_.get(); g && grounded_) groundAt_ = g->transform().position();
}

void CharacterController::describe(Describe<CharacterController>& d) {
    d.purpose("The player's character: an upright capsule (`radius`, `height`, `center`) that walks where the movement "
              "input points in the frame of `camera`, at `walkSpeed` metres per second, climbing ledges up to "
              "`stepHeight` and slopes up to `slopeLimit` degrees.");
    d.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("center", &CharacterController::center)
        .field("walkSpeed", &CharacterController::walkSpeed)
        .field("turnSpeed", &CharacterController::turnSpeed)
        .field("gravity", &CharacterController::gravity)
        .field("stepHeight", &CharacterController::stepHeight)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("camera", &CharacterController::camera);
}

GW_COMPONENT(CharacterController)

} // namespace gw
