// The Bullet world of a run: shapes from colliders, the step, write-back of
// dynamic bodies, trigger touches confirmed by the narrow phase, and queries.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>

namespace gw {

namespace {

// Collision groups: shapes that never move by themselves (no rigid body, not
// a character) meet only moving ones, so the thousands of walls and floors of
// a level are never paired with one another.
constexpr int FixedGroup = 1;
constexpr int MovingGroup = 2;

// Positions beyond this are treated as bad data rather than simulated.
constexpr float MaxCoordinate = 1.0e5f;

enum class Motion { Static, Kinematic, Dynamic };

struct Signature {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    btVector3 extents{0, 0, 0}; // box half extents, or (radius, height, 0)
    bool trigger = false;
    Motion motion = Motion::Static;
    float mass = 0;
    bool operator==(const Signature& o) const {
        return kind == o.kind && extents == o.extents && trigger == o.trigger && motion == o.motion && mass == o.mass;
    }
};

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool inRange(const btVector3& v) {
    return finite(v) && std::abs(v.x()) < MaxCoordinate && std::abs(v.y()) < MaxCoordinate &&
           std::abs(v.z()) < MaxCoordinate;
}

std::string text(const btVector3& v) {
    std::ostringstream out;
    out << "[" << v.x() << "," << v.y() << "," << v.z() << "]";
    return out.str();
}

Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }

// What makes two shapes the same: one Bullet shape serves every collider of
// that kind and size (a level's thousand floor tiles share one box).
struct ShapeKey {
    ColliderShape::Kind kind;
    float x, y, z;
    bool operator<(const ShapeKey& o) const { return std::tie(kind, x, y, z) < std::tie(o.kind, o.x, o.y, o.z); }
};

} // namespace

struct PhysicsWorld::Impl {
    struct Entry {
        Ref<Collider> collider;
        std::uint64_t id = 0;
        std::size_t index = 0; // in entries
        std::shared_ptr<btCollisionShape> shape;
        // A plain collision object for a static shape, a btRigidBody for a
        // kinematic or dynamic one (the solver treats the plain ones as fixed).
        std::unique_ptr<btCollisionObject> body;
        Signature sig;
        bool inWorld = false;           // in the world, or queued to join it at the next sync
        std::size_t queued = NotQueued; // index in `joining` while waiting to join
        static constexpr std::size_t NotQueued = static_cast<std::size_t>(-1);
        btTransform placed = btTransform::getIdentity(); // the pose last taken from or written to the model
        std::string badWhy;                              // reported, and why the shape is out of the world
        bool massReported = false;
        bool frozen = false;
    };

    Context& ctx;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ContactTracker tracker;
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const Collider*, Entry*> byCollider;
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes;
    // Static shapes made since the last sync join the broadphase together, in
    // a scattered order: inserted one by one in the grid order a scene lists
    // them, the broadphase's bounding-volume tree grows into a deep chain and
    // each insertion walks it (quadratic load time).
    std::vector<Entry*> joining;
    std::uint64_t nextId = 1;
    bool fresh = false;     // synced since the last step
    float lowest = -1.0e4f; // lowest solid point, found at sync

    explicit Impl(Context& c) : ctx(c), tracker(c) {
        world.setGravity({0, -9.81f, 0});
        // Static shapes are moved only by sync, which updates their bounds itself.
        world.setForceUpdateAllAabbs(false);
        // New proxies find their pairs at the next step, tree against tree,
        // rather than each with a query of its own as it arrives.
        broadphase.m_deferedcollide = true;
    }

    ~Impl() {
        for (auto& e : entries) takeOut(*e);
    }

    static btRigidBody* bodyOf(Entry& e) { return btRigidBody::upcast(e.body.get()); }

    Entry* entryOf(const Collider* c) const {
        auto it = byCollider.find(c);
        return it == byCollider.end() ? nullptr : it->second;
    }

    void takeOut(Entry& e) {
        if (e.queued != Entry::NotQueued) {
            // The last queued entry takes this one's place.
            Entry* last = joining.back();
            joining[e.queued] = last;
            last->queued = e.queued;
            joining.pop_back();
            e.queued = Entry::NotQueued;
        } else if (e.inWorld) {
            world.removeCollisionObject(e.body.get());
        }
        e.inWorld = false;
    }

    // Puts the queued static shapes into the world in the order of a median
    // split of their centres (each range's median, then its lower half, then
    // its upper half): every insertion finds a balanced tree and walks it
    // near the previous one, so the walk is short and stays in the cache.
    // The same scene always gives the same order.
    void join() {
        if (joining.empty()) return;
        std::vector<std::pair<btVector3, Entry*>> items;
        items.reserve(joining.size());
        for (Entry* e : joining) items.emplace_back(e->body->getWorldTransform().getOrigin(), e);
        std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, items.size()}};
        std::vector<Entry*> order;
        order.reserve(items.size());
        while (!ranges.empty()) {
            auto [lo, hi] = ranges.back();
            ranges.pop_back();
            if (lo >= hi) continue;
            btVector3 min = items[lo].first, max = min;
            for (std::size_t i = lo + 1; i < hi; ++i) {
                min.setMin(items[i].first);
                max.setMax(items[i].first);
            }
            const int axis = (max - min).maxAxis();
            const std::size_t mid = lo + (hi - lo) / 2;
            std::nth_element(items.begin() + static_cast<std::ptrdiff_t>(lo),
                             items.begin() + static_cast<std::ptrdiff_t>(mid),
                             items.begin() + static_cast<std::ptrdiff_t>(hi),
                             [axis](const auto& a, const auto& b) { return a.first[axis] < b.first[axis]; });
            order.push_back(items[mid].second);
            ranges.emplace_back(mid + 1, hi);
            ranges.emplace_back(lo, mid);
        }
        for (Entry* e : order) {
            e->queued = Entry::NotQueued;
            world.addCollisionObject(e->body.get(), FixedGroup, MovingGroup);
        }
        settle(order);
        joining.clear();
    }

    // Static shapes never move, so they go straight to the broadphase's tree
    // of fixed proxies, in the order given. Left alone, the broadphase moves
    // them there one by one two steps later in the reverse order of their
    // arrival, which grows that tree into a chain again.
    void settle(const std::vector<Entry*>& order) {
        constexpr int Fixed = btDbvtBroadphase::STAGECOUNT;
        btDbvtProxy*& fixedList = broadphase.m_stageRoots[Fixed];
        for (Entry* e : order) {
            auto* p = static_cast<btDbvtProxy*>(e->body->getBroadphaseHandle());
            if (!p || p->stage == Fixed) continue;
            if (p->links[0])
                p->links[0]->links[1] = p->links[1];
            else
                broadphase.m_stageRoots[p->stage] = p->links[1];
            if (p->links[1]) p->links[1]->links[0] = p->links[0];
            p->links[0] = nullptr;
            p->links[1] = fixedList;
            if (fixedList) fixedList->links[0] = p;
            fixedList = p;
            broadphase.m_sets[0].remove(p->leaf);
            p->leaf = broadphase.m_sets[1].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
            p->stage = Fixed;
        }
        broadphase.m_fixedleft = broadphase.m_sets[1].m_leaves;
        broadphase.m_needcleanup = true;
    }

    std::shared_ptr<btCollisionShape> shapeFor(const Signature& sig) {
        ShapeKey key{sig.kind, sig.extents.x(), sig.extents.y(), sig.extents.z()};
        std::weak_ptr<btCollisionShape>& slot = shapes[key];
        if (auto shared = slot.lock()) return shared;
        std::shared_ptr<btCollisionShape> made;
        if (sig.kind == ColliderShape::Kind::Capsule) {
            float r = sig.extents.x(), h = sig.extents.y();
            made = std::make_shared<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
        } else {
            auto box = std::make_shared<btBoxShape>(sig.extents);
            // The margin lies inside the box; thin boxes need a thinner one.
            float smallest = std::min({sig.extents.x(), sig.extents.y(), sig.extents.z()});
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            made = std::move(box);
        }
        slot = made;
        return made;
    }

    // Lets go of the entry's shape; a size no collider uses any more is forgotten.
    void releaseShape(Entry& e) {
        if (!e.shape) return;
        ShapeKey key{e.sig.kind, e.sig.extents.x(), e.sig.extents.y(), e.sig.extents.z()};
        e.shape.reset();
        auto it = shapes.find(key);
        if (it != shapes.end() && it->second.expired()) shapes.erase(it);
    }

    std::string owner(const Collider& c) const { return c.type().name + " on " + c.gameObject().path(); }

    // Why the collider cannot be simulated as it stands, or "".
    static std::string badness(const ColliderShape& s, const btVector3& extents, const btVector3& origin) {
        if (!inRange(origin)) return "position " + text(origin) + " is not a usable position";
        if (s.kind == ColliderShape::Kind::Box) {
            if (!finite(extents) || !(extents.x() > 0) || !(extents.y() > 0) || !(extents.z() > 0) ||
                extents.length() > MaxCoordinate)
                return "size " + text(toBt(s.size)) + " (scaled) is not a positive size";
        } else if (!std::isfinite(s.radius) || !std::isfinite(s.height) || !(s.radius > 0) || !(s.height > 0) ||
                   s.radius > MaxCoordinate || s.height > MaxCoordinate) {
            return "radius " + std::to_string(s.radius) + " and height " + std::to_string(s.height) +
                   " are not a positive size";
        }
        return "";
    }

    // The world pose of the shape and its signature, from the scene model.
    void read(const Collider& c, const ColliderShape& s, btTransform& pose, Signature& sig) {
        const GameObject& o = c.gameObject();
        glm::mat4 m = worldMatrix(&o);
        glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
        glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
        sig.kind = s.kind;
        sig.trigger = c.isTrigger;
        if (s.kind == ColliderShape::Kind::Capsule) {
            // Upright and unscaled: a character stands however its figure is turned.
            glm::vec4 centre = m * glm::vec4(s.center.x, s.center.y, s.center.z, 1);
            pose.setIdentity();
            pose.setOrigin({centre.x, centre.y, centre.z});
            float height = std::max(s.height, 2 * s.radius);
            sig.extents = {s.radius, height, 0};
        } else {
            glm::mat3 basis(1);
            for (int i = 0; i < 3; ++i)
                if (scale[i] > 1e-12f) basis[i] = axes[i] / scale[i];
            glm::vec4 centre = m * glm::vec4(s.center.x, s.center.y, s.center.z, 1);
            btMatrix3x3 r(basis[0].x, basis[1].x, basis[2].x, basis[0].y, basis[1].y, basis[2].y, basis[0].z,
                          basis[1].z, basis[2].z);
            pose.setBasis(r);
            pose.setOrigin({centre.x, centre.y, centre.z});
            sig.extents = btVector3(s.size.x * scale.x, s.size.y * scale.y, s.size.z * scale.z) * 0.5f;
        }
        const Rigidbody* rb = s.character ? nullptr : o.getComponent<Rigidbody>();
        sig.motion = s.character || rb ? Motion::Kinematic : Motion::Static;
        sig.mass = 0;
        if (rb && !rb->isKinematic && firstSolidShapeOf(c)) {
            sig.motion = Motion::Dynamic;
            sig.mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
        }
    }

    // A dynamic body takes the first enabled collider of its object; the
    // others follow the object as kinematic shapes.
    static bool firstSolidShapeOf(const Collider& c) {
        for (const auto& comp : c.gameObject().components())
            if (auto* other = dynamic_cast<const Collider*>(comp.get()); other && other->enabled()) return other == &c;
        return false;
    }

    void rebuild(Entry& e, const Signature& sig, const btTransform& pose) {
        takeOut(e);
        e.body.reset();
        releaseShape(e);
        e.sig = sig;
        e.shape = shapeFor(sig);
        int flags = 0;
        if (sig.motion == Motion::Static) {
            e.body = std::make_unique<btCollisionObject>();
            e.body->setCollisionShape(e.shape.get());
            e.body->setWorldTransform(pose);
            e.body->setInterpolationWorldTransform(pose);
            flags = e.body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
            // As the world does for static bodies: never part of the active
            // set whose bounds are refreshed at each step.
            e.body->setActivationState(ISLAND_SLEEPING);
        } else {
            btVector3 inertia(0, 0, 0);
            float mass = sig.motion == Motion::Dynamic ? sig.mass : 0.0f;
            if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
            info.m_startWorldTransform = pose;
            e.body = std::make_unique<btRigidBody>(info);
            flags = e.body->getCollisionFlags();
            if (sig.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        e.body->setUserPointer(&e);
        if (sig.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.body->setCollisionFlags(flags);
        // Moving shapes stay awake: a resting body in a trigger keeps its contact.
        if (sig.motion != Motion::Static) e.body->setActivationState(DISABLE_DEACTIVATION);
        if (sig.motion == Motion::Dynamic) {
            float smallest = sig.kind == ColliderShape::Kind::Box
                                 ? std::min({sig.extents.x(), sig.extents.y(), sig.extents.z()})
                                 : sig.extents.x();
            e.body->setCcdMotionThreshold(smallest * 0.5f);
            e.body->setCcdSweptSphereRadius(smallest * 0.4f);
        }
        if (sig.motion == Motion::Static) {
            e.queued = joining.size();
            joining.push_back(&e);
        } else {
            world.addRigidBody(bodyOf(e), MovingGroup, FixedGroup | MovingGroup);
        }
        e.inWorld = true;
        e.placed = pose;
        e.frozen = false;
    }

    static bool samePose(const btTransform& a, const btTransform& b) {
        if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
        for (int i = 0; i < 3; ++i)
            if ((a.getBasis()[i] - b.getBasis()[i]).length2() > 1e-12f) return false;
        return true;
    }

    void syncEntry(Entry& e) {
        Collider* c = e.collider.get();
        if (!c) return;
        ColliderShape s = c->shape();
        btTransform pose;
        Signature sig;
        read(*c, s, pose, sig);
        std::string why = badness(s, sig.extents, pose.getOrigin());
        if (!why.empty()) {
            if (why != e.badWhy) ctx.log().error(owner(*c) + ": " + why + "; it takes no part in physics");
            e.badWhy = why;
            takeOut(e);
            return;
        }
        e.badWhy.clear();
        if (sig.motion == Motion::Dynamic) {
            const Rigidbody* rb = c->gameObject().getComponent<Rigidbody>();
            if (rb && !(std::isfinite(rb->mass) && rb->mass > 0) && !e.massReported) {
                ctx.log().error("Rigidbody on " + c->gameObject().path() + ": mass " + std::to_string(rb->mass) +
                                " is not positive; 1 is used");
                e.massReported = true;
            }
        }
        if (!e.body || !(sig == e.sig) || !e.inWorld) {
            rebuild(e, sig, pose);
        } else if (!samePose(pose, e.placed)) {
            // Moved by code or a tween (a dynamic body: put where the code put it).
            // A kinematic body keeps its last pose as the interpolation one: the
            // step takes its velocity from the move, so it pushes what it meets.
            e.body->setWorldTransform(pose);
            if (sig.motion != Motion::Kinematic) e.body->setInterpolationWorldTransform(pose);
            // A queued shape takes its bounds when it joins.
            if (e.queued == Entry::NotQueued) world.updateSingleAabb(e.body.get());
            e.placed = pose;
        }
        if (sig.motion == Motion::Dynamic) applyBodySettings(e, *c->gameObject().getComponent<Rigidbody>());
    }

    void applyBodySettings(Entry& e, const Rigidbody& rb) {
        btRigidBody& b = *bodyOf(e);
        bool frozen = rb.constraints == RigidbodyConstraints::FreezeAll;
        if (frozen) {
            b.setLinearFactor({0, 0, 0});
            b.setAngularFactor({0, 0, 0});
            b.setLinearVelocity({0, 0, 0});
            b.setAngularVelocity({0, 0, 0});
        } else if (e.frozen) {
            b.setLinearFactor({1, 1, 1});
            b.setAngularFactor({1, 1, 1});
        }
        e.frozen = frozen;
        btVector3 gravity = rb.useGravity ? world.getGravity() : btVector3(0, 0, 0);
        if (b.getGravity() != gravity) b.setGravity(gravity);
    }

    void sync() {
        lowest = 1.0e30f;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            syncEntry(e);
            if (e.inWorld && !e.sig.trigger && e.sig.kind == ColliderShape::Kind::Box) {
                btVector3 lo, hi;
                e.shape->getAabb(e.body->getWorldTransform(), lo, hi);
                lowest = std::min(lowest, lo.y());
            }
        }
        join();
        if (lowest > 1.0e29f) lowest = -1.0e4f;
        fresh = true;
    }

    // Queries see every shape as the scene has it now.
    void ready() {
        if (!fresh)
            sync();
        else
            join();
    }

    // Dynamic bodies' new poses go back to their objects.
    void writeBack() {
        for (auto& ep : entries) {
            Entry& e = *ep;
            if (!e.inWorld || e.sig.motion != Motion::Dynamic) continue;
            Collider* c = e.collider.get();
            if (!c) continue;
            const btTransform& t = e.body->getWorldTransform();
            if (!inRange(t.getOrigin())) {
                ctx.log().error(owner(*c) + ": the body left the world at " + text(t.getOrigin()) +
                                "; it is stopped where it was");
                e.body->setWorldTransform(e.placed);
                bodyOf(e)->setLinearVelocity({0, 0, 0});
                bodyOf(e)->setAngularVelocity({0, 0, 0});
                continue;
            }
            ColliderShape s = c->shape();
            GameObject& o = c->gameObject();
            glm::mat4 m = worldMatrix(&o);
            glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
            btVector3 offset =
                t.getBasis() * btVector3(s.center.x * scale.x, s.center.y * scale.y, s.center.z * scale.z);
            btVector3 origin = t.getOrigin() - offset;
            btQuaternion q = t.getRotation();
            glm::mat4 r = glm::mat4_cast(glm::quat(q.w(), q.x(), q.y(), q.z()));
            float y = 0, x = 0, z = 0;
            glm::extractEulerAngleYXZ(r, y, x, z);
            o.transform().setPosition(toVec(origin));
            o.transform().setEulerAngles({glm::degrees(x), glm::degrees(y), glm::degrees(z)});
            btTransform back;
            Signature unused;
            read(*c, s, back, unused);
            e.placed = back;
        }
    }

    static bool related(const GameObject& a, const GameObject& b) {
        for (const GameObject* g = &a; g; g = g->parent())
            if (g == &b) return true;
        for (const GameObject* g = &b; g; g = g->parent())
            if (g == &a) return true;
        return false;
    }

    // Broad-phase pairs are overlaps of fattened bounding boxes, and the
    // persistent contact points of the step can outlive a touch; a fresh
    // narrow-phase test of each trigger pair decides.
    std::vector<ContactTracker::Touch> touches() {
        struct Touching : btCollisionWorld::ContactResultCallback {
            bool touching = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() < 0) touching = true;
                return 0;
            }
        };
        std::vector<ContactTracker::Touch> found;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            auto* a = static_cast<Entry*>(oa->getUserPointer());
            auto* b = static_cast<Entry*>(ob->getUserPointer());
            if (!a || !b || (!a->sig.trigger && !b->sig.trigger)) continue;
            if (!a->inWorld || !b->inWorld || !a->collider || !b->collider) continue;
            // An object is not in contact with its own parts (a volume carried
            // by the character, the tool in its hand).
            if (related(a->collider->gameObject(), b->collider->gameObject())) continue;
            Touching test;
            world.contactPairTest(oa, ob, test);
            if (!test.touching) continue;
            found.push_back({a->id, b->id, &a->collider->gameObject(), &b->collider->gameObject()});
        }
        return found;
    }

    // Triggers never stop a query, nor do the asking collider's own object
    // and what hangs under it (a character's own box, the tool in its hand).
    bool ignored(const btCollisionObject* o, const Collider* ignore) const {
        auto* e = static_cast<const Entry*>(o->getUserPointer());
        if (!e || !e->collider) return true;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
        if (!ignore) return false;
        const GameObject* own = &ignore->gameObject();
        for (const GameObject* g = &e->collider->gameObject(); g; g = g->parent())
            if (g == own) return true;
        return false;
    }

    SweepHit sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Collider* ignore) {
        SweepHit result;
        btVector3 a = toBt(from), b = toBt(to);
        if (!inRange(a) || !inRange(b) || (b - a).length2() < 1e-16f) return result;
        ready();
        struct Callback : btCollisionWorld::ClosestConvexResultCallback {
            const Impl* impl;
            const Collider* ignore;
            btVector3 dir;
            Callback(const Impl* i, const Collider* ig, const btVector3& f, const btVector3& t)
                : ClosestConvexResultCallback(f, t), impl(i), ignore(ig), dir(t - f) {
                m_collisionFilterGroup = MovingGroup;
                m_collisionFilterMask = FixedGroup | MovingGroup;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
                return !impl->ignored(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                btVector3 n = normalInWorldSpace
                                  ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // A surface we are moving away from does not stop us.
                if (n.dot(dir) >= 0) return m_closestHitFraction;
                return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
            }
        };
        Callback cb(this, ignore, a, b);
        btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
        world.convexSweepTest(&shape, ta, tb, cb, 0.0f);
        if (!cb.hasHit()) return result;
        result.hit = true;
        result.fraction = cb.m_closestHitFraction;
        result.point = toVec(cb.m_hitPointWorld);
        result.normal = toVec(cb.m_hitNormalWorld.normalized());
        auto* e = static_cast<const Entry*>(cb.m_hitCollisionObject->getUserPointer());
        result.object = e && e->collider ? &e->collider->gameObject() : nullptr;
        return result;
    }
};

PhysicsWorld::PhysicsWorld(Context& ctx) : impl_(std::make_unique<Impl>(ctx)) {
    ctx.onFrame(FramePhase::AfterPhysicsStep, [this, &ctx] { step(ctx.time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider& collider) {
    if (impl_->entryOf(&collider)) return;
    auto e = std::make_unique<Impl::Entry>();
    e->collider = &collider;
    e->id = impl_->nextId++;
    impl_->byCollider[&collider] = e.get();
    e->index = impl_->entries.size();
    impl_->entries.push_back(std::move(e));
    impl_->syncEntry(*impl_->entries.back());
}

void PhysicsWorld::remove(Collider& collider) {
    Impl::Entry* e = impl_->entryOf(&collider);
    if (!e) return;
    // An object that went inactive (or away) drops its contacts without an
    // exit; a collider switched off on an active object ends its contacts at
    // the next step, through the contact gate.
    if (!collider.gameObject().activeInHierarchy()) impl_->tracker.forget(collider.gameObject());
    impl_->takeOut(*e);
    impl_->releaseShape(*e);
    impl_->byCollider.erase(&collider);
    // The last entry takes the removed one's place: a scene of thousands of
    // colliders goes away in linear time.
    auto& list = impl_->entries;
    std::size_t at = e->index;
    if (at + 1 != list.size()) {
        list[at] = std::move(list.back());
        list[at]->index = at;
    }
    list.pop_back();
}

void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::step(double seconds) {
    if (!(seconds > 0)) return;
    impl_->sync();
    impl_->world.stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
    impl_->writeBack();
    impl_->fresh = false;
    impl_->tracker.update(impl_->touches());
}

SweepHit PhysicsWorld::sweepCapsule(const Vec3& from, const Vec3& to, float radius, float height,
                                    const Collider* ignore) {
    btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
    return impl_->sweep(shape, from, to, ignore);
}

SweepHit PhysicsWorld::sweepSphere(const Vec3& from, const Vec3& to, float radius, const Collider* ignore) {
    btSphereShape shape(radius);
    return impl_->sweep(shape, from, to, ignore);
}

SweepHit PhysicsWorld::raycast(const Vec3& from, const Vec3& to, const Collider* ignore) {
    SweepHit result;
    btVector3 a = toBt(from), b = toBt(to);
    if (!inRange(a) || !inRange(b) || (b - a).length2() < 1e-16f) return result;
    impl_->ready();
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        const Collider* ignore;
        Callback(const Impl* i, const Collider* ig, const btVector3& f, const btVector3& t)
            : ClosestRayResultCallback(f, t), impl(i), ignore(ig) {
            m_collisionFilterGroup = MovingGroup;
            m_collisionFilterMask = FixedGroup | MovingGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            return !impl->ignored(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore);
        }
    };
    Callback cb(impl_.get(), ignore, a, b);
    impl_->world.rayTest(a, b, cb);
    if (!cb.hasHit()) return result;
    result.hit = true;
    result.fraction = cb.m_closestHitFraction;
    result.point = toVec(cb.m_hitPointWorld);
    result.normal = toVec(cb.m_hitNormalWorld.normalized());
    auto* e = static_cast<const Impl::Entry*>(cb.m_collisionObject->getUserPointer());
    result.object = e && e->collider ? &e->collider->gameObject() : nullptr;
    return result;
}

std::vector<Penetration> PhysicsWorld::capsulePenetrations(const Vec3& at, float radius, float height,
                                                           const Collider* ignore) {
    std::vector<Penetration> found;
    if (!inRange(toBt(at))) return found;
    impl_->ready();
    btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        const Collider* ignore;
        const btCollisionObject* probe;
        std::vector<Penetration>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ContactResultCallback::needsCollision(proxy)) return false;
            return !impl->ignored(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (cp.getDistance() >= 0) return 0;
            bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
            btVector3 n = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            auto* e = static_cast<const Impl::Entry*>(other->getUserPointer());
            out->push_back({toVec(n), -cp.getDistance(), e && e->collider ? &e->collider->gameObject() : nullptr});
            return 0;
        }
    };
    Callback cb;
    cb.impl = impl_.get();
    cb.ignore = ignore;
    cb.probe = &probe;
    cb.out = &found;
    cb.m_collisionFilterGroup = MovingGroup;
    cb.m_collisionFilterMask = FixedGroup | MovingGroup;
    impl_->world.contactTest(&probe, cb);
    return found;
}

void PhysicsWorld::place(Collider& collider) {
    if (Impl::Entry* e = impl_->entryOf(&collider)) impl_->syncEntry(*e);
}

float PhysicsWorld::lowestSolid() const { return impl_->lowest; }

std::size_t PhysicsWorld::shapeCount() const { return impl_->entries.size(); }

} // namespace gw
