// The lifecycle of one run's objects and components: scenes, attaching,
// activation and its moments, enabling and disabling, deferred destruction,
// and finding objects.
#include "platform/core/Component.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace gw {

namespace {
// Weak references to an object's components, taken before their moments run
// (a moment may add or remove components); most objects have a few, held
// without an allocation.
class ComponentRefs {
public:
    explicit ComponentRefs(const GameObject& o) : n_(o.components().size()) {
        if (n_ > kInline) more_.resize(n_);
        Ref<Component>* out = data();
        for (std::size_t i = 0; i < n_; ++i) out[i] = o.components()[i].get();
    }
    Ref<Component>* begin() { return data(); }
    Ref<Component>* end() { return data() + n_; }

private:
    static constexpr std::size_t kInline = 4;
    Ref<Component>* data() { return n_ > kInline ? more_.data() : inline_; }
    std::size_t n_;
    Ref<Component> inline_[kInline];
    std::vector<Ref<Component>> more_;
};

std::vector<Ref<GameObject>> childRefs(const GameObject& o) {
    std::vector<Ref<GameObject>> refs;
    refs.reserve(o.children().size());
    for (auto& c : o.children()) refs.emplace_back(c.get());
    return refs;
}
} // namespace

// ----------------------------------------------------------- scenes, objects

Scene& Context::addScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    return *scenes_.back();
}

void Context::setActiveScene(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    if (it != scenes_.end()) std::rotate(scenes_.begin(), it, it + 1);
}

void Context::unloadScene(Scene& scene) {
    while (!scene.roots_.empty()) destroyNow(*scene.roots_.back());
    std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
}

std::unique_ptr<GameObject> Context::newObject(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

GameObject* Context::attach(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene, bool runMoments) {
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
        scene = parent->scene_;
    } else {
        if (!scene) scene = activeScene() ? activeScene() : kept_.get();
        raw->parent_ = nullptr;
        scene->roots_.push_back(std::move(object));
    }
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.scene_ = scene;
        for (auto& c : o.children_) mark(*c);
    };
    mark(*raw);
    if (runMoments) refreshActivation(*raw);
    return raw;
}

void Context::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == kept_.get() || !root->scene_) return;
    auto& roots = root->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.scene_ = kept_.get();
        for (auto& c : o.children_) mark(*c);
    };
    mark(*owned);
    kept_->roots_.push_back(std::move(owned));
}

void Context::destroy(GameObject& object) { destroyQueue_.emplace_back(&object); }

void Context::destroyNow(GameObject& object) {
    // One destroyed already in this frame's batch, still in its list, only leaves it.
    if (!object.removing_) {
        Ref<GameObject> self(&object);
        if (!destroyMoments(object) || !self) return;
    }
    auto& siblings = siblingsOf(object);
    // From the back: an unload destroys its roots last first, so this is one step.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](auto& p) { return p.get() == &object; });
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
}

std::vector<std::unique_ptr<GameObject>>& Context::siblingsOf(GameObject& object) {
    return object.parent_ ? object.parent_->children_ : object.scene_ ? object.scene_->roots_ : kept_->roots_;
}

bool Context::destroyMoments(GameObject& object) {
    Ref<GameObject> self(&object);
    // Marked first: a disabling moment that switches the object (or anything
    // under it) on again must not bring it back while it goes.
    std::vector<GameObject*> subtree{&object};
    while (!subtree.empty()) {
        GameObject* o = subtree.back();
        subtree.pop_back();
        o->destroying_ = true;
        for (auto& c : o->children_) subtree.push_back(c.get());
    }
    // Disabling first, as a deactivation would; then destruction, deepest first.
    if (object.wasActive_) refreshActivation(object);
    if (!self) return false;
    std::function<void(GameObject&)> destroyTree = [&](GameObject& o) {
        for (auto& ref : childRefs(o))
            if (ref) destroyTree(*ref);
        for (auto& c : o.components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            stopRoutines(*c);
            if (c->awoken_) c->onDestroy();
        }
        contacts_.drop(o);
    };
    destroyTree(object);
    return static_cast<bool>(self);
}

// The objects destroyed during a frame go at its end, in the order they were
// destroyed. Each is gone for weak references as soon as its moments have run;
// they leave their parents' lists together afterwards, one pass per list, so
// destroying many siblings costs time in proportion to their number.
void Context::destroyQueued() {
    auto doomed = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : doomed) {
        GameObject* o = ref.get();
        if (!o || !destroyMoments(*o) || !ref) continue;
        auto expireTree = [&](GameObject& g, auto& self) -> void {
            g.expire();
            for (auto& c : g.components_) c->expire();
            for (auto& c : g.children_) self(*c, self);
        };
        expireTree(*o, expireTree);
        o->removing_ = true;
        o->removingSlot_ = static_cast<int>(removing_.size());
        removing_.push_back(o);
    }
    // An entry still set is in its list, with every other object of that list
    // that awaits removal: one pass frees them all, and their entries clear.
    for (std::size_t i = 0; i < removing_.size(); ++i) {
        GameObject* o = removing_[i];
        if (!o) continue;
        std::erase_if(siblingsOf(*o), [](const auto& p) { return p->removing_; });
    }
    removing_.clear();
}

void Context::objectFreed(GameObject& o) {
    if (o.removingSlot_ >= 0 && static_cast<std::size_t>(o.removingSlot_) < removing_.size() &&
        removing_[o.removingSlot_] == &o)
        removing_[o.removingSlot_] = nullptr;
}

void Context::destroy(Component& component) { componentDestroyQueue_.emplace_back(&component); }

void Context::destroyNow(Component& c) {
    if (c.destroyed_) return;
    Ref<Component> self(&c);
    if (c.live_) disableComponent(c);
    if (!self) return;
    c.destroyed_ = true;
    stopRoutines(c);
    if (c.awoken_) c.onDestroy();
    if (!self) return;
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Context::forEachObject(const std::function<bool(GameObject&)>& visit) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!visit(o)) return false;
        for (auto& c : o.children_)
            if (!walk(*c)) return false;
        return true;
    };
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            if (!walk(*r)) return;
    for (auto& r : kept_->roots_)
        if (!walk(*r)) return;
}

GameObject* Context::findActiveByName(const std::string& name) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (o.name == name && o.activeInHierarchy()) found = &o;
        return found == nullptr;
    });
    return found;
}

GameObject* Context::findByPath(const std::string& path) const {
    for (auto& s : scenes_)
        if (GameObject* o = s->find(path)) return o;
    return kept_->find(path);
}

// ----------------------------------------------------------------- lifecycle

void Context::componentAdded(Component& c) {
    if (c.owner_->activeInHierarchy() && c.owner_->wasActive_) {
        c.awoken_ = true;
        c.awake();
        if (c.enabled_ && c.owner_->activeInHierarchy()) enableComponent(c);
    }
}

void Context::componentEnabledChanged(Component& c) {
    if (!c.owner_->activeInHierarchy() || !c.awoken_) return;
    if (c.enabled_ && !c.live_)
        enableComponent(c);
    else if (!c.enabled_ && c.live_)
        disableComponent(c);
}

void Context::enableComponent(Component& c) {
    c.live_ = true;
    c.onEnable();
    if (!c.live_) return;
    if (!c.started_) {
        pendingStart_.emplace_back(&c);
        return;
    }
    if (c.wantsUpdate_ && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updaters_.size());
        updaters_.push_back(&c);
    }
    if (c.wantsFixedUpdate_ && c.fixedSlot_ < 0) {
        c.fixedSlot_ = static_cast<int>(fixedUpdaters_.size());
        fixedUpdaters_.push_back(&c);
    }
}

void Context::disableComponent(Component& c) {
    c.live_ = false;
    if (c.updateSlot_ >= 0) updaters_[c.updateSlot_] = nullptr, c.updateSlot_ = -1, updatersDirty_ = true;
    if (c.fixedSlot_ >= 0) fixedUpdaters_[c.fixedSlot_] = nullptr, c.fixedSlot_ = -1, updatersDirty_ = true;
    c.onDisable();
}

void Context::refreshActivation(GameObject& root) {
    Ref<GameObject> self(&root);
    const bool now = root.activeInHierarchy();
    const bool goingOut = !now && root.wasActive_;
    const bool marked = root.deactivating_;
    if (goingOut) root.deactivating_ = true; // until its whole subtree is out
    if (now && !root.wasActive_)
        becomeActive(root);
    else if (goingOut)
        becomeInactive(root);
    if (!self) return;
    for (auto& child : childRefs(root))
        if (child && child->wasActive_ != child->activeInHierarchy()) refreshActivation(*child);
    if (self && goingOut) root.deactivating_ = marked;
}

void Context::becomeActive(GameObject& o) {
    o.wasActive_ = true;
    for (auto& ref : ComponentRefs(o)) {
        Component* c = ref.get();
        if (!c || !o.activeInHierarchy()) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->live_ && o.activeInHierarchy()) enableComponent(*c);
    }
}

void Context::becomeInactive(GameObject& o) {
    o.wasActive_ = false;
    for (auto& ref : ComponentRefs(o)) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->live_) disableComponent(*c);
        stopRoutines(*c);
    }
    contacts_.drop(o);
}

} // namespace gw
