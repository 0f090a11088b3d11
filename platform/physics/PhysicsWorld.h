// The run's physics world: every enabled collider as a static, trigger,
// kinematic or dynamic shape, stepped at each physics step of the frame loop,
// with sweeps and overlap queries for the character and the camera. Bullet
// stays inside the world's own files (WorldParts.h); callers see only our own types.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/ServiceTier.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace gw {

class Collider;
class Context;
class GameObject;

// The first solid shape a swept shape meets.
struct SweepHit {
    bool hit = false;
    float fraction = 1; // of the way from start to end
    Vec3 point;
    Vec3 normal; // of the surface met, pointing back at the swept shape
    GameObject* object = nullptr;
};

// A solid shape that overlaps a query shape: moving the query shape by
// `normal * depth` separates them.
struct Penetration {
    Vec3 normal;
    float depth = 0;
    GameObject* object = nullptr;
};

class PhysicsWorld {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    // Made on first use by the first collider that is enabled; steps after
    // the physics-step work of the components, at every physics step.
    explicit PhysicsWorld(Context& ctx);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void add(Collider& collider);
    void remove(Collider& collider);
    // The colliders of `object` are read again in full at the next sync (a
    // rigid body came onto it: its fixed shapes start to move).
    void refresh(GameObject& object);

    // Brings every shape in line with the scene model (positions moved by
    // code or tweens, sizes, trigger flags, rigid-body settings). Runs before
    // each step and before the first query of a step.
    void sync();
    // One step of `seconds`: sync, simulate, write back dynamic bodies, then
    // deliver the trigger contacts of this step.
    void step(double seconds);

    // Sweeps an upright capsule (centre positions, full height) from `from`
    // to `to` against solid shapes, ignoring `ignore`'s own shape.
    SweepHit sweepCapsule(const Vec3& from, const Vec3& to, float radius, float height, const Collider* ignore);
    SweepHit sweepSphere(const Vec3& from, const Vec3& to, float radius, const Collider* ignore);
    // The first solid surface on the segment, with that surface's own normal.
    SweepHit raycast(const Vec3& from, const Vec3& to, const Collider* ignore);
    std::vector<Penetration> capsulePenetrations(const Vec3& at, float radius, float height, const Collider* ignore);
    // Puts `collider`'s shape where its object is now (after code moved it
    // within a step), so that later queries and the step see it there.
    void place(Collider& collider);

    // The lowest point of any solid shape; what falls well below it has left
    // the world. Very low when there is none.
    float lowestSolid() const;
    std::size_t shapeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gw
