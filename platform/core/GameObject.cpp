// Scene objects: hierarchy, activation and components.
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace gw {

GameObject::GameObject(Context& context, std::string n) : name(std::move(n)), context_(context) {}

// Components go first: their destructors may still look at their object.
GameObject::~GameObject() {
    if (removingSlot_ >= 0) context_.objectFreed(*this);
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    if (!activeSelf_ || destroying_) return false;
    return parent_ ? parent_->activeInHierarchy() : scene_ != nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Switching on what is being switched off (a disabling moment that turns
    // its own object or a parent back on) would leave half of its components
    // disabled on an active object: refused, as it goes out anyway.
    if (value && !destroying_)
        for (const GameObject* o = this; o; o = o->parent_)
            if (o->deactivating_) {
                context_.log().error("GameObject.SetActive: " + path() + " cannot be switched on while " +
                                     (o == this ? "it is" : o->path() + " is") + " being switched off");
                return;
            }
    activeSelf_ = value;
    context_.refreshActivation(*this);
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

namespace {
// Depth first: a later sibling of the same name is tried when an earlier one
// does not hold the rest of the path.
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& children, const std::string& path) {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        if (GameObject* found = findIn(c->children(), path.substr(slash + 1))) return found;
    }
    return nullptr;
}
} // namespace

GameObject* GameObject::find(const std::string& relativePath) const { return findIn(children_, relativePath); }

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // never under its own subtree
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    if (!targetScene) return;
    Transform::Pose world = transform_.worldPose();

    std::vector<std::unique_ptr<GameObject>>& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    parent_ = newParent;
    if (keepWorldPose) {
        Transform::Pose local = Transform::localPoseUnder(newParent, world);
        transform_.localPosition = local.position;
        transform_.localEulerAngles = local.euler;
        transform_.localScale = local.scale;
    }
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        targetScene->roots_.push_back(std::move(self));
    // The subtree now belongs to its new parent's scene: it ends with that
    // scene, and it must never point at the old one once that is unloaded.
    std::vector<GameObject*> subtree{this};
    while (!subtree.empty()) {
        GameObject* o = subtree.back();
        subtree.pop_back();
        o->scene_ = targetScene;
        for (auto& c : o->children_) subtree.push_back(c.get());
    }
    context_.refreshActivation(*this);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    c->owner_ = this;
    c->context_ = &context_;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    context_.componentAdded(*raw);
    return raw;
}

Component* GameObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->type().name == typeName) return c.get();
    return nullptr;
}

} // namespace gw
