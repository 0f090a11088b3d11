// Scene roots and lookup by path.
#include "platform/core/Scene.h"

namespace gw {

GameObject* Scene::root(const std::string& rootName) const {
    for (auto& r : roots_)
        if (r->name == rootName) return r.get();
    return nullptr;
}

GameObject* Scene::find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r.get();
        if (GameObject* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr; // roots of the same name are tried in order
}

} // namespace gw
