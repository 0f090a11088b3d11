// Near misses of object paths, part by part.
#include "platform/core/PathHint.h"

#include "platform/core/GameObject.h"
#include "platform/core/NearestName.h"

namespace gw {

namespace {

// The path, from the objects of `level`, of the first object below them
// (depth first, not `level` itself) named `name` from which `rest` leads on;
// empty when there is none.
std::string deeperPath(const std::vector<const GameObject*>& level, const std::string& name, const std::string& rest) {
    for (const GameObject* o : level) {
        for (const auto& c : o->children()) {
            if (c->name == name && (rest.empty() || c->find(rest))) return o->name + "/" + name;
        }
        std::vector<const GameObject*> below;
        for (const auto& c : o->children()) below.push_back(c.get());
        std::string found = deeperPath(below, name, rest);
        if (!found.empty()) return o->name + "/" + found;
    }
    return {};
}

} // namespace

std::string pathHint(const std::vector<const GameObject*>& level, const std::string& path, const std::string& prefix) {
    std::vector<const GameObject*> here = level;
    const GameObject* found = nullptr; // the object the parts so far lead to
    std::string meant;
    std::string firstMiss; // the first part that was mistyped, with its near name
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto named = [&](const std::string& name) -> const GameObject* {
            for (const GameObject* o : here)
                if (o->name == name) return o;
            return nullptr;
        };
        const GameObject* next = named(part);
        if (!next) {
            std::vector<std::string> names;
            for (const GameObject* o : here) names.push_back(o->name);
            std::string near = nearestName(part, names);
            std::string missing = found ? ": \"" + found->path() + "\" has no child \"" + part + "\""
                                        : ": no root named \"" + part + "\"";
            if (near.empty()) {
                if (!firstMiss.empty()) return firstMiss;
                // The part may name an object that sits deeper, under another
                // parent: "Level1/Progress" for "Level1/HUD/Progress".
                const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
                std::string deeper = deeperPath(here, part, rest);
                if (!deeper.empty())
                    return (found ? missing : std::string()) + " (did you mean \"" + prefix +
                           (meant.empty() ? "" : meant + "/") + deeper + "\"?)";
                if (!found) return {};
                // Nothing close: the children it has, so the meant one can be picked.
                if (names.empty()) return missing + " (it has no children)";
                std::string list;
                const std::size_t most = 16;
                for (std::size_t i = 0; i < names.size() && i < most; ++i)
                    list += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
                return missing + " (its children: " + list + (names.size() > most ? ", ..." : "") + ")";
            }
            if (firstMiss.empty()) firstMiss = missing + " (did you mean \"" + near + "\"?)";
            next = named(near);
            part = near;
        }
        meant += (meant.empty() ? "" : "/") + part;
        found = next;
        here.clear();
        for (const auto& c : next->children()) here.push_back(c.get());
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return firstMiss.empty() ? std::string() : " (did you mean \"" + prefix + meant + "\"?)";
}

} // namespace gw
