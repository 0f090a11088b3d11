// A scene object: name, tag, active flag, transform, components and children.
// An object owns its children and its components; its scene owns the roots.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Component;
class Context;
class Scene;
struct TypeInfo;

class GameObject : public Object {
public:
    GameObject(Context& context, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activating runs creation and enabling of every object that becomes active
    // in the hierarchy, deactivating runs disabling, both inside this call.
    void SetActive(bool value);

    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    Context& context() const { return context_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Child by index, or null when there is no such child.
    GameObject* child(std::size_t index) const;
    // First descendant matching a relative path "A/B/C", or null.
    GameObject* find(const std::string& relativePath) const;
    // Path from the scene root, "Root/Child/Leaf".
    std::string path() const;

    // Re-parents this object (null: the scene root), keeping its world
    // position, rotation and scale when `keepWorldPose` is set.
    void setParent(GameObject* newParent, bool keepWorldPose = true);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // First component whose registered type name is `typeName`, or null.
    Component* getComponent(const std::string& typeName) const;

private:
    friend class Scene;
    friend class Context;

    Context& context_;
    Transform transform_{*this};
    bool activeSelf_ = true;
    bool wasActive_ = false;    // active in hierarchy as of the last lifecycle pass
    bool destroying_ = false;   // its destruction has begun: never active again
    bool deactivating_ = false; // its disabling moments (and its children's) are running
    bool removing_ = false;     // destroyed; leaves its siblings at the end of the destruction batch
    int removingSlot_ = -1;     // its entry in the context's list of objects to remove
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace gw

#include "platform/core/Component.h"

namespace gw {
template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(typeInfoOf<T>()));
}
} // namespace gw
