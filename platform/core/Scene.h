// A loaded scene: the root objects it owns. The objects kept across loads
// live in one more scene of this kind that is never unloaded.
#pragma once

#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}

    std::string name;
    int buildIndex = -1;
    std::string file; // where it was read from, for error lines
    // Why the scene holds nothing: the error line of a file that could not be
    // read or is not a scene (not valid JSON, say). Empty when it loaded.
    std::string failure;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // First root with this name, or null.
    GameObject* root(const std::string& name) const;
    // Object by path "Root/Child/Leaf", active or not.
    GameObject* find(const std::string& path) const;

private:
    friend class GameObject;
    friend class Context;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace gw
