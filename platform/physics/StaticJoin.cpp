// Fixed shapes joining the broadphase together: the shapes made since the
// last sync go straight into the broadphase's tree of fixed proxies, built
// over the whole batch by median splits of their centres in one pass.
#include "platform/physics/WorldParts.h"

#include <algorithm>
#include <new>

namespace gw {

using namespace physics;

namespace {

btDbvtNode* newNode(btDbvtNode* parent) {
    // As Bullet makes its own nodes, so that the tree frees these as its own.
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = nullptr;
    node->childs[1] = nullptr;
    return node;
}

// A balanced tree over the proxies (`items` is reordered): each range splits at the
// median of its centres along the axis where they spread most. The same
// shapes always give the same tree.
btDbvtNode* buildTree(std::vector<std::pair<btVector3, btDbvtProxy*>>& items) {
    struct Range {
        std::size_t lo, hi;
        btDbvtNode* node;
    };
    btDbvtNode* root = newNode(nullptr);
    std::vector<Range> ranges{{0, items.size(), root}};
    std::vector<btDbvtNode*> internal; // in the order made: parents before children
    while (!ranges.empty()) {
        Range r = ranges.back();
        ranges.pop_back();
        if (r.hi - r.lo == 1) {
            btDbvtProxy* p = items[r.lo].second;
            r.node->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
            r.node->data = p;
            r.node->childs[1] = nullptr;
            p->leaf = r.node;
            continue;
        }
        btVector3 min = items[r.lo].first, max = min;
        for (std::size_t i = r.lo + 1; i < r.hi; ++i) {
            min.setMin(items[i].first);
            max.setMax(items[i].first);
        }
        const int axis = (max - min).maxAxis();
        const std::size_t mid = r.lo + (r.hi - r.lo) / 2;
        std::nth_element(items.begin() + static_cast<std::ptrdiff_t>(r.lo),
                         items.begin() + static_cast<std::ptrdiff_t>(mid),
                         items.begin() + static_cast<std::ptrdiff_t>(r.hi),
                         [axis](const auto& a, const auto& b) { return a.first[axis] < b.first[axis]; });
        r.node->childs[0] = newNode(r.node);
        r.node->childs[1] = newNode(r.node);
        internal.push_back(r.node);
        ranges.push_back({mid, r.hi, r.node->childs[1]});
        ranges.push_back({r.lo, mid, r.node->childs[0]});
    }
    // Bounds from the leaves up: children were made after their parents.
    for (auto it = internal.rbegin(); it != internal.rend(); ++it)
        Merge((*it)->childs[0]->volume, (*it)->childs[1]->volume, (*it)->volume);
    return root;
}

} // namespace

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    if (!batching_) return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    // As Bullet makes a proxy, but listed with the fixed ones at once; its
    // leaf comes at the end of the batch.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = STAGECOUNT;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    btDbvtProxy*& fixed = m_stageRoots[STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = fixed;
    if (fixed) fixed->links[0] = proxy;
    fixed = proxy;
    batch_.push_back(proxy);
    return proxy;
}

// A few shapes beside many go one by one where Bullet would put them; a batch
// of many becomes a tree of its own, which shares a new root with the tree
// there was (one step deeper for everything, however the scene lists them).
void Broadphase::endBatch() {
    batching_ = false;
    if (batch_.empty()) return;
    btDbvt& tree = m_sets[1];
    const int count = static_cast<int>(batch_.size());
    if (tree.m_root && count * 4 < tree.m_leaves) {
        for (btDbvtProxy* p : batch_) p->leaf = tree.insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    } else {
        std::vector<std::pair<btVector3, btDbvtProxy*>> items;
        items.reserve(batch_.size());
        for (btDbvtProxy* p : batch_) items.emplace_back((p->m_aabbMin + p->m_aabbMax) * 0.5f, p);
        btDbvtNode* built = buildTree(items);
        if (tree.m_root) {
            btDbvtNode* root = newNode(nullptr);
            root->childs[0] = tree.m_root;
            root->childs[1] = built;
            tree.m_root->parent = root;
            built->parent = root;
            Merge(tree.m_root->volume, built->volume, root->volume);
            built = root;
        }
        tree.m_root = built;
        tree.m_leaves += count;
    }
    batch_.clear();
    batch_.shrink_to_fit();
}

// The queued static shapes join the world together.
void PhysicsWorld::Impl::join() {
    if (joining.empty()) return;
    broadphase.beginBatch();
    for (Entry* e : joining) {
        e->queued = Entry::NotQueued;
        world.addCollisionObject(e->body.get(), FixedGroup, MovingGroup);
    }
    broadphase.endBatch();
    // A scene's worth of shapes joined at once leaves no list of its size behind.
    joining.clear();
    joining.shrink_to_fit();
}

} // namespace gw
