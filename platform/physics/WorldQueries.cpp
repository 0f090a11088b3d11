// Queries of the physics world for the character and the camera: capsule and
// sphere sweeps, rays, and the solid shapes a capsule overlaps.
#include "platform/core/GameObject.h"
#include "platform/physics/WorldParts.h"

#include <algorithm>

namespace gw {

using namespace physics;

// Triggers never stop a query, nor do the asking collider's own object
// and what hangs under it (a character's own box, the tool in its hand).
bool PhysicsWorld::Impl::ignored(const btCollisionObject* o, const Collider* ignore) const {
    // The user pointer ties a Bullet object back to its Entry. An object without an Entry, or
    // whose Entry has no collider, is skipped like a trigger.
    auto* e = static_cast<const Entry*>(o->getUserPointer());
    if (!e || !e->collider) return true;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
    if (!ignore) return false;
    // The walk climbs from the candidate's object to the root, so the asker's object and its
    // descendants are ignored, while its parent and siblings can still be hit.
    const GameObject* own = &ignore->gameObject();
    for (const GameObject* g = &e->collider->gameObject(); g; g = g->parent())
        if (g == own) return true;
    return false;
}

// Moves the unrotated shape's centre from `from` to `to` and reports the nearest accepted hit. The
// fraction is the share of the path covered: on a path of 10 units, 0.3 means the centre stops
// after 3. `point` is where the surfaces meet, not the centre's position.
SweepHit PhysicsWorld::Impl::sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                   const Collider* ignore) {
    SweepHit result;
    btVector3 a = toBt(from), b = toBt(to);
    // The limit is on squared length, so paths shorter than 1e-8 report no hit, even if the shape
    // already overlaps something. Use capsulePenetrations for a shape at rest.
    if (!inRange(a) || !inRange(b) || (b - a).length2() < 1e-16f) return result;
    ready();
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        const Impl* impl;
        const Collider* ignore;
        btVector3 dir;
        Callback(const Impl* i, const Collider* ig, const btVector3& f, const btVector3& t)
            : ClosestConvexResultCallback(f, t), impl(i), ignore(ig), dir(t - f) {
            // The query passes as a moving body. Bullet checks the filter both ways, so an object
            // whose own mask leaves out MovingGroup is not found.
            m_collisionFilterGroup = MovingGroup;
            m_collisionFilterMask = FixedGroup | MovingGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // The cheap group test comes first, sparing filtered objects the walk up the parents
            // in ignored().
            if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
            return !impl->ignored(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore);
        }
        // Returning the unchanged closest fraction discards this contact but lets the search go on
        // to others. Movement along a surface counts as moving away: on a floor with normal
        // (0,1,0), direction (1,0,0) gives a dot product of 0, so the floor does not block a level
        // sweep.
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

SweepHit PhysicsWorld::sweepCapsule(const Vec3& from, const Vec3& to, float radius, float height,
                                    const Collider* ignore) {
    // `height` is the full height, but Bullet wants only the distance between the cap centres.
    // Radius 0.3 and height 1.8 give 1.2; height 0.5 would give -0.1, which is clamped to 0 and
    // leaves a sphere.
    btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
    return impl_->sweep(shape, from, to, ignore);
}

SweepHit PhysicsWorld::sweepSphere(const Vec3& from, const Vec3& to, float radius, const Collider* ignore) {
    btSphereShape shape(radius);
    return impl_->sweep(shape, from, to, ignore);
}

// Follows the same range, length and filter rules as sweep(), but has no test of the normal
// against the direction.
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

// Collects contacts for an upright capsule centred on `at`. There is one entry per contact point,
// so the same object can appear several times.
std::vector<Penetration> PhysicsWorld::capsulePenetrations(const Vec3& at, float radius, float height,
                                                           const Collider* ignore) {
    std::vector<Penetration> found;
    if (!inRange(toBt(at))) return found;
    impl_->ready();
    btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
    // The probe lives only for this call and is never added to the world.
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
            // Bullet gives overlap as a negative distance: -0.02 is stored as depth 0.02, while
            // mere touching at 0 is dropped.
            if (cp.getDistance() >= 0) return 0;
            // Bullet may pass the pair in either order, and its normal points from B towards A.
            // Flipping it when the probe is B makes each stored normal point towards the capsule,
            // the way to push it out.
            bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
            btVector3 n = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            auto* e = static_cast<const Impl::Entry*>(other->getUserPointer());
            out->push_back({toVec(n), -cp.getDistance(), e && e->collider ? &e->collider->gameObject() : nullptr});
            return 0;
        }
    };
    Callback cb;
    // These pointers have no defaults and must be set before contactTest, which calls back into
    // them.
    cb.impl = impl_.get();
    cb.ignore = ignore;
    cb.probe = &probe;
    cb.out = &found;
    cb.m_collisionFilterGroup = MovingGroup;
    cb.m_collisionFilterMask = FixedGroup | MovingGroup;
    impl_->world.contactTest(&probe, cb);
    return found;
}

} // namespace gw
