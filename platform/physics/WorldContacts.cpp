// Trigger touches of a step: the broadphase's pairs with a trigger among them,
// each confirmed by a fresh narrow-phase test, for the contact tracker.
#include "platform/core/GameObject.h"
#include "platform/physics/WorldParts.h"

namespace gw {

namespace {

bool related(const GameObject& a, const GameObject& b) {
    for (const GameObject* g = &a; g; g = g->parent())
        if (g == &b) return true;
    for (const GameObject* g = &b; g; g = g->parent())
        if (g == &a) return true;
    return false;
}

} // namespace

// Broad-phase pairs are overlaps of fattened bounding boxes, and the
// persistent contact points of the step can outlive a touch; a fresh
// narrow-phase test of each trigger pair decides.
std::vector<ContactTracker::Touch> PhysicsWorld::Impl::touches() {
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

} // namespace gw
