// The inside of the run's physics world, shared by the files that make it up
// (PhysicsWorld, WorldColliders, StaticJoin, WorldQueries, WorldContacts); only they see Bullet.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gw {

class Rigidbody;
class Transform;

namespace physics {

// Collision groups: shapes that never move by themselves (no rigid body, not
// a character) meet only moving ones, so the thousands of walls and floors of
// a level are never paired with one another.
constexpr int FixedGroup = 1;
constexpr int MovingGroup = 2;

// Positions beyond this are treated as bad data rather than simulated.
constexpr float MaxCoordinate = 1.0e5f;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct Signature {
    btVector3 extents{0, 0, 0}; // box half extents, or (radius, height, 0)
    float mass = 0;
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Motion motion = Motion::Static;
    bool trigger = false;
    bool operator==(const Signature& o) const {
        return kind == o.kind && extents == o.extents && trigger == o.trigger && motion == o.motion && mass == o.mass;
    }
};

inline bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool inRange(const btVector3& v) {
    return finite(v) && std::abs(v.x()) < MaxCoordinate && std::abs(v.y()) < MaxCoordinate &&
           std::abs(v.z()) < MaxCoordinate;
}
std::string text(const btVector3& v);
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }

// What makes two shapes the same: one Bullet shape serves every collider of
// that kind and size (a level's thousand floor tiles share one box).
struct ShapeKey {
    ColliderShape::Kind kind;
    float x, y, z;
    bool operator<(const ShapeKey& o) const { return std::tie(kind, x, y, z) < std::tie(o.kind, o.x, o.y, o.z); }
};

// Bullet's tree broadphase with a way in for a batch of fixed shapes: their
// proxies skip the tree of moving proxies (where Bullet puts every new one,
// to move it to the fixed tree two steps later, one at a time) and the fixed
// tree is built over the whole batch in one pass (StaticJoin.cpp).
class Broadphase : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    // Proxies made until `endBatch` join the fixed tree together there.
    void beginBatch() { batching_ = true; }
    void endBatch();

private:
    bool batching_ = false;
    std::vector<btDbvtProxy*> batch_;
};

} // namespace physics

struct PhysicsWorld::Impl {
    // What a kinematic or dynamic shape keeps besides its body.
    struct Moving {
        btTransform placed = btTransform::getIdentity(); // the pose last taken from or written to the model
        bool frozen = false;
    };
    static constexpr std::uint32_t NotListed = ~std::uint32_t{0};
    struct Entry {
        Ref<Collider> collider;
        std::uint64_t id = 0;
        std::uint32_t index = 0;          // in entries
        std::uint32_t queued = NotQueued; // index in `joining` while waiting to join
        std::uint32_t slot = NotListed;   // index in `watched` or in `loose`
        static constexpr std::uint32_t NotQueued = ~std::uint32_t{0};
        bool inWorld = false;   // in the world, or queued to join it at the next sync
        bool isWatched = false; // in `watched`, else in `loose`
        bool massReported = false;
        physics::Signature sig;
        btCollisionShape* shape = nullptr; // shared with every entry of this kind and size
        // A plain collision object for a static shape, a btRigidBody for a
        // kinematic or dynamic one (the solver treats the plain ones as fixed).
        std::unique_ptr<btCollisionObject> body;
        std::unique_ptr<Moving> moving;      // kinematic and dynamic shapes only
        std::unique_ptr<std::string> badWhy; // reported, and why the shape is out of the world
    };
    // A fixed box of an object without a parent, and what it was made from:
    // while these stay as they are, the shape stays where it is, and a sync
    // passes it by without working out its pose again. Kept side by side, so
    // that passing a level's thousands of walls by reads little memory.
    struct Watched {
        Vec3 position, euler, scale; // the object's
        Vec3 center, size;           // the box's
        bool trigger = false;
        const Transform* transform = nullptr; // the object's, which outlives the entry
        const BoxCollider* box = nullptr;
        Entry* entry = nullptr;
        bool unchanged() const;
    };
    struct SharedShape {
        std::unique_ptr<btCollisionShape> shape;
        std::size_t users = 0;
    };

    Context& ctx;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics::Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ContactTracker tracker;
    std::vector<std::unique_ptr<Entry>> entries;
    // Every entry is in one of these two: fixed boxes passed by while they
    // keep what they were made from, and the rest, read in full at each sync.
    std::vector<Watched> watched;
    std::vector<Entry*> loose;
    std::vector<Entry*> reading; // at each sync: the entries read in full
    std::map<physics::ShapeKey, SharedShape> shapes;
    // Static shapes made since the last sync join the broadphase together, in
    // one pass (StaticJoin.cpp): inserted one by one in the grid order a scene
    // lists them, the broadphase's bounding-volume tree grows into a deep
    // chain and each insertion walks it (quadratic load time).
    std::vector<Entry*> joining;
    std::uint64_t nextId = 1;
    bool fresh = false; // synced since the last step
    // The lowest point of the solid fixed shapes, worked out again only when
    // one of them that may have held it moves or goes.
    float fixedLowest = 1.0e30f;
    bool fixedLowestStale = false;
    float lowest = -1.0e4f; // lowest solid point, found at sync

    explicit Impl(Context& c);
    ~Impl();

    static btRigidBody* bodyOf(Entry& e) { return btRigidBody::upcast(e.body.get()); }
    static const btTransform& placedOf(const Entry& e) {
        return e.moving ? e.moving->placed : e.body->getWorldTransform();
    }

    // PhysicsWorld.cpp: the step and what goes with it.
    void sync();
    void ready();
    void writeBack();

    // WorldColliders.cpp: colliders as shapes of the world.
    void syncEntry(Entry& e);
    bool readEntry(Entry& e);
    void list(Entry& e, bool watch);
    void unlist(Entry& e);
    void takeOut(Entry& e);
    void releaseShape(Entry& e);
    btCollisionShape* shapeFor(const physics::Signature& sig);
    std::string owner(const Collider& c) const;
    void read(const Collider& c, const ColliderShape& s, btTransform& pose, physics::Signature& sig) const;
    void rebuild(Entry& e, const physics::Signature& sig, const btTransform& pose);
    void applyBodySettings(Entry& e, const Rigidbody& rb);
    void noteFixedBounds(const Entry& e);
    void forgetFixedBounds(const Entry& e);
    float solidBottom(const Entry& e) const;

    // StaticJoin.cpp: fixed shapes into the broadphase together.
    void join();

    // WorldContacts.cpp: trigger touches of the step.
    std::vector<ContactTracker::Touch> touches();

    // WorldQueries.cpp: what stops a query, and sweeps.
    bool ignored(const btCollisionObject* o, const Collider* ignore) const;
    SweepHit sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Collider* ignore);
};

// Compared bit for bit (fewer branches than float compares, and never blind
// to a change: at worst a -0 that became 0 is read again).
inline bool PhysicsWorld::Impl::Watched::unchanged() const {
    static_assert(sizeof(Vec3) == 3 * sizeof(std::uint32_t));
    // The bits that differ between two vectors (none: the same).
    auto differs = [](const Vec3& a, const Vec3& b) {
        std::uint32_t x[3], y[3];
        std::memcpy(x, &a, sizeof x);
        std::memcpy(y, &b, sizeof y);
        return (x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]);
    };
    const std::uint32_t changed = differs(transform->localPosition, position) |
                                  differs(transform->localEulerAngles, euler) | differs(transform->localScale, scale) |
                                  differs(box->center, center) | differs(box->size, size) |
                                  static_cast<std::uint32_t>(box->isTrigger != trigger);
    return !changed && !transform->gameObject().parent();
}

} // namespace gw
