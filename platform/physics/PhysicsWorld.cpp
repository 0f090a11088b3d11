// The Bullet world of a run and its step: colliders in and out, the sync with
// the scene before each step, the step itself, and dynamic bodies written back.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldParts.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <sstream>

namespace gw {

using namespace physics;

std::string physics::text(const btVector3& v) {
    std::ostringstream out;
    out << "[" << v.x() << "," << v.y() << "," << v.z() << "]";
    return out.str();
}

PhysicsWorld::Impl::Impl(Context& c) : ctx(c), tracker(c) {
    world.setGravity({0, -9.81f, 0});
    // Static shapes are moved only by sync, which updates their bounds itself.
    world.setForceUpdateAllAabbs(false);
    // New proxies find their pairs at the next step, tree against tree,
    // rather than each with a query of its own as it arrives.
    broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        takeOut(*e);
        if (Collider* c = e->collider.get()) c->worldEntry_ = nullptr;
    }
}

// Fixed boxes of parentless objects that kept what they were made from are
// passed by: a level's walls and floors cost a step a look at their fields.
void PhysicsWorld::Impl::sync() {
    // The loose entries and the watched ones that changed are read in the
    // order of `entries`, so that what a sync reports comes in the same order.
    reading.assign(loose.begin(), loose.end());
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (i + ahead < watched.size()) {
            __builtin_prefetch(watched[i + ahead].transform);
            __builtin_prefetch(watched[i + ahead].box);
        }
        if (!watched[i].unchanged()) reading.push_back(watched[i].entry);
    }
    std::sort(reading.begin(), reading.end(), [](const Entry* a, const Entry* b) { return a->index < b->index; });
    float moving = 1.0e30f;
    for (Entry* e : reading) {
        const bool watch = readEntry(*e);
        list(*e, watch);
        if (!watch && e->inWorld && !e->sig.trigger && e->sig.kind == ColliderShape::Kind::Box)
            moving = std::min(moving, solidBottom(*e));
    }
    join();
    if (fixedLowestStale) {
        fixedLowest = 1.0e30f;
        for (auto& e : entries)
            if (e->inWorld && !e->sig.trigger && e->sig.kind == ColliderShape::Kind::Box &&
                e->sig.motion == Motion::Static)
                fixedLowest = std::min(fixedLowest, solidBottom(*e));
        fixedLowestStale = false;
    }
    lowest = std::min(moving, fixedLowest);
    if (lowest > 1.0e29f) lowest = -1.0e4f;
    fresh = true;
}

// Queries see every shape as the scene has it now.
void PhysicsWorld::Impl::ready() {
    if (!fresh)
        sync();
    else
        join();
}

// Dynamic bodies' new poses go back to their objects.
void PhysicsWorld::Impl::writeBack() {
    for (Entry* ep : loose) {
        Entry& e = *ep;
        if (!e.inWorld || e.sig.motion != Motion::Dynamic) continue;
        Collider* c = e.collider.get();
        if (!c) continue;
        const btTransform& t = e.body->getWorldTransform();
        if (!inRange(t.getOrigin())) {
            ctx.log().error(owner(*c) + ": the body left the world at " + text(t.getOrigin()) +
                            "; it is stopped where it was");
            e.body->setWorldTransform(e.moving->placed);
            bodyOf(e)->setLinearVelocity({0, 0, 0});
            bodyOf(e)->setAngularVelocity({0, 0, 0});
            continue;
        }
        ColliderShape s = c->shape();
        GameObject& o = c->gameObject();
        glm::mat4 m = worldMatrix(&o);
        glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
        btVector3 offset = t.getBasis() * btVector3(s.center.x * scale.x, s.center.y * scale.y, s.center.z * scale.z);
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
        e.moving->placed = back;
    }
}

// Steps the world by the fixed time step whenever the frame loop reaches this phase.
PhysicsWorld::PhysicsWorld(Context& ctx) : impl_(std::make_unique<Impl>(ctx)) {
    ctx.onFrame(FramePhase::AfterPhysicsStep, [this, &ctx] { step(ctx.time().fixedDeltaTime); });
}

// Defined here because Impl must be a complete type where the unique_ptr deletes it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider& collider) {
    if (collider.worldEntry_) return;
    auto e = std::make_unique<Impl::Entry>();
    e->collider = &collider;
    e->id = impl_->nextId++;
    e->index = static_cast<std::uint32_t>(impl_->entries.size());
    collider.worldEntry_ = e.get();
    impl_->entries.push_back(std::move(e));
    impl_->syncEntry(*impl_->entries.back());
}

void PhysicsWorld::remove(Collider& collider) {
    auto* e = static_cast<Impl::Entry*>(collider.worldEntry_);
    if (!e) return;
    // An object that went inactive (or away) drops its contacts without an
    // exit; a collider switched off on an active object ends its contacts at
    // the next step, through the contact gate.
    if (!collider.gameObject().activeInHierarchy()) impl_->tracker.forget(collider.gameObject());
    impl_->takeOut(*e);
    impl_->releaseShape(*e);
    impl_->unlist(*e);
    collider.worldEntry_ = nullptr;
    // The last entry takes the removed one's place: a scene of thousands of
    // colliders goes away in linear time.
    auto& list = impl_->entries;
    std::size_t at = e->index;
    if (at + 1 != list.size()) {
        list[at] = std::move(list.back());
        list[at]->index = static_cast<std::uint32_t>(at);
    }
    list.pop_back();
}

void PhysicsWorld::refresh(GameObject& object) {
    for (const auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->worldEntry_)
            impl_->list(*static_cast<Impl::Entry*>(c->worldEntry_), false);
}

void PhysicsWorld::sync() { impl_->sync(); }

// The order matters: the model goes in, the world steps, dynamic poses come out, and only then are
// contacts delivered, so their handlers see objects where the step left them. Zero, negative and
// NaN times are skipped.
void PhysicsWorld::step(double seconds) {
    if (!(seconds > 0)) return;
    impl_->sync();
    // With 0 as the substep limit Bullet makes exactly one step of the given length and carries no
    // time over.
    impl_->world.stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
    impl_->writeBack();
    // Cleared before the contacts go out, so a query made by a contact handler first syncs
    // whatever has changed.
    impl_->fresh = false;
    impl_->tracker.update(impl_->touches());
}

void PhysicsWorld::place(Collider& collider) {
    if (auto* e = static_cast<Impl::Entry*>(collider.worldEntry_)) impl_->syncEntry(*e);
}

// The value found at the last full sync; adding or placing a collider does not change it.
float PhysicsWorld::lowestSolid() const { return impl_->lowest; }

// Also counts registered colliders whose shape is kept out of the world because of bad values.
std::size_t PhysicsWorld::shapeCount() const { return impl_->entries.size(); }

} // namespace gw
