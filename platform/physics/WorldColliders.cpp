// Colliders as shapes of the physics world: a collider's pose and signature
// read from the scene, one shared Bullet shape per kind and size, each shape
// made, moved or made again as its collider changes, and bad data reported.
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldParts.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace gw {

using namespace physics;

namespace {

// A dynamic body takes the first enabled collider of its object; the
// others follow the object as kinematic shapes.
bool firstSolidShapeOf(const Collider& c) {
    for (const auto& comp : c.gameObject().components())
        if (auto* other = dynamic_cast<const Collider*>(comp.get()); other && other->enabled()) return other == &c;
    return false;
}

// Why the collider cannot be simulated as it stands, or "".
std::string badness(const ColliderShape& s, const btVector3& extents, const btVector3& origin) {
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

bool samePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > 1e-12f) return false;
    return true;
}

} // namespace

std::string PhysicsWorld::Impl::owner(const Collider& c) const {
    return c.type().name + " on " + c.gameObject().path();
}

btCollisionShape* PhysicsWorld::Impl::shapeFor(const Signature& sig) {
    SharedShape& slot = shapes[ShapeKey{sig.kind, sig.extents.x(), sig.extents.y(), sig.extents.z()}];
    if (!slot.shape) {
        if (sig.kind == ColliderShape::Kind::Capsule) {
            float r = sig.extents.x(), h = sig.extents.y();
            slot.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
        } else {
            auto box = std::make_unique<btBoxShape>(sig.extents);
            // The margin lies inside the box; thin boxes need a thinner one.
            float smallest = std::min({sig.extents.x(), sig.extents.y(), sig.extents.z()});
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            slot.shape = std::move(box);
        }
    }
    ++slot.users;
    return slot.shape.get();
}

// Lets go of the entry's shape; a size no collider uses any more is forgotten.
void PhysicsWorld::Impl::releaseShape(Entry& e) {
    if (!e.shape) return;
    e.shape = nullptr;
    auto it = shapes.find(ShapeKey{e.sig.kind, e.sig.extents.x(), e.sig.extents.y(), e.sig.extents.z()});
    if (it != shapes.end() && --it->second.users == 0) shapes.erase(it);
}

void PhysicsWorld::Impl::takeOut(Entry& e) {
    forgetFixedBounds(e);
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

float PhysicsWorld::Impl::solidBottom(const Entry& e) const {
    btVector3 lo, hi;
    e.shape->getAabb(e.body->getWorldTransform(), lo, hi);
    return lo.y();
}

// A solid fixed shape leaving its place may have been the lowest one.
void PhysicsWorld::Impl::forgetFixedBounds(const Entry& e) {
    if (!e.inWorld || e.sig.trigger || e.sig.kind != ColliderShape::Kind::Box || e.sig.motion != Motion::Static) return;
    if (solidBottom(e) <= fixedLowest) fixedLowestStale = true;
}

void PhysicsWorld::Impl::noteFixedBounds(const Entry& e) {
    if (!e.inWorld || e.sig.trigger || e.sig.kind != ColliderShape::Kind::Box || e.sig.motion != Motion::Static) return;
    fixedLowest = std::min(fixedLowest, solidBottom(e));
}

// The world pose of the shape and its signature, from the scene model.
void PhysicsWorld::Impl::read(const Collider& c, const ColliderShape& s, btTransform& pose, Signature& sig) const {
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
        btMatrix3x3 r(basis[0].x, basis[1].x, basis[2].x, basis[0].y, basis[1].y, basis[2].y, basis[0].z, basis[1].z,
                      basis[2].z);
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

void PhysicsWorld::Impl::rebuild(Entry& e, const Signature& sig, const btTransform& pose) {
    takeOut(e);
    e.body.reset();
    releaseShape(e);
    e.sig = sig;
    e.shape = shapeFor(sig);
    int flags = 0;
    if (sig.motion == Motion::Static) {
        e.moving.reset();
        e.body = std::make_unique<btCollisionObject>();
        e.body->setCollisionShape(e.shape);
        e.body->setWorldTransform(pose);
        e.body->setInterpolationWorldTransform(pose);
        flags = e.body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
        // As the world does for static bodies: never part of the active
        // set whose bounds are refreshed at each step.
        e.body->setActivationState(ISLAND_SLEEPING);
    } else {
        e.moving = std::make_unique<Moving>();
        e.moving->placed = pose;
        btVector3 inertia(0, 0, 0);
        float mass = sig.motion == Motion::Dynamic ? sig.mass : 0.0f;
        if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape, inertia);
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
        e.queued = static_cast<std::uint32_t>(joining.size());
        joining.push_back(&e);
    } else {
        world.addRigidBody(bodyOf(e), MovingGroup, FixedGroup | MovingGroup);
    }
    e.inWorld = true;
    noteFixedBounds(e);
}

void PhysicsWorld::Impl::syncEntry(Entry& e) { list(e, readEntry(e)); }

// Puts the entry in the list it belongs to; a watched one takes what its
// shape was made from as it is now.
void PhysicsWorld::Impl::list(Entry& e, bool watch) {
    if (e.isWatched != watch || e.slot == NotListed) {
        unlist(e);
        e.isWatched = watch;
        if (watch) {
            e.slot = static_cast<std::uint32_t>(watched.size());
            watched.push_back({});
            watched.back().entry = &e;
        } else {
            e.slot = static_cast<std::uint32_t>(loose.size());
            loose.push_back(&e);
        }
    }
    if (!watch) return;
    Watched& w = watched[e.slot];
    w.box = static_cast<const BoxCollider*>(e.collider.get());
    w.transform = &w.box->gameObject().transform();
    w.position = w.transform->localPosition;
    w.euler = w.transform->localEulerAngles;
    w.scale = w.transform->localScale;
    w.center = w.box->center;
    w.size = w.box->size;
    w.trigger = w.box->isTrigger;
}

// Takes the entry out of its list; the last one there takes its place.
void PhysicsWorld::Impl::unlist(Entry& e) {
    if (e.slot == NotListed) return;
    if (e.isWatched) {
        if (e.slot + 1 != watched.size()) {
            watched[e.slot] = watched.back();
            watched[e.slot].entry->slot = e.slot;
        }
        watched.pop_back();
    } else {
        if (e.slot + 1 != loose.size()) {
            loose[e.slot] = loose.back();
            loose[e.slot]->slot = e.slot;
        }
        loose.pop_back();
    }
    e.slot = NotListed;
}

// Brings the entry's shape in line with its collider; whether it is now a
// fixed box of an object without a parent, which a sync may pass by.
bool PhysicsWorld::Impl::readEntry(Entry& e) {
    Collider* c = e.collider.get();
    if (!c) return false;
    ColliderShape s = c->shape();
    btTransform pose;
    Signature sig;
    read(*c, s, pose, sig);
    std::string why = badness(s, sig.extents, pose.getOrigin());
    if (!why.empty()) {
        if (!e.badWhy || why != *e.badWhy) ctx.log().error(owner(*c) + ": " + why + "; it takes no part in physics");
        e.badWhy = std::make_unique<std::string>(std::move(why));
        takeOut(e);
        return false;
    }
    e.badWhy.reset();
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
    } else if (!samePose(pose, placedOf(e))) {
        // Moved by code or a tween (a dynamic body: put where the code put it).
        // A kinematic body keeps its last pose as the interpolation one: the
        // step takes its velocity from the move, so it pushes what it meets.
        forgetFixedBounds(e);
        e.body->setWorldTransform(pose);
        if (sig.motion != Motion::Kinematic) e.body->setInterpolationWorldTransform(pose);
        // A queued shape takes its bounds when it joins.
        if (e.queued == Entry::NotQueued) world.updateSingleAabb(e.body.get());
        if (e.moving) e.moving->placed = pose;
        noteFixedBounds(e);
    }
    if (sig.motion == Motion::Dynamic) applyBodySettings(e, *c->gameObject().getComponent<Rigidbody>());
    return sig.motion == Motion::Static && sig.kind == ColliderShape::Kind::Box && !c->gameObject().parent() &&
           dynamic_cast<const BoxCollider*>(c);
}

void PhysicsWorld::Impl::applyBodySettings(Entry& e, const Rigidbody& rb) {
    btRigidBody& b = *bodyOf(e);
    bool frozen = rb.constraints == RigidbodyConstraints::FreezeAll;
    if (frozen) {
        b.setLinearFactor({0, 0, 0});
        b.setAngularFactor({0, 0, 0});
        b.setLinearVelocity({0, 0, 0});
        b.setAngularVelocity({0, 0, 0});
    } else if (e.moving->frozen) {
        b.setLinearFactor({1, 1, 1});
        b.setAngularFactor({1, 1, 1});
    }
    e.moving->frozen = frozen;
    btVector3 gravity = rb.useGravity ? world.getGravity() : btVector3(0, 0, 0);
    if (b.getGravity() != gravity) b.setGravity(gravity);
}

} // namespace gw
