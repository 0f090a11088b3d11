// Reference paths to objects, resolved now or after a whole scene exists.
#include "platform/core/RefReader.h"

#include "platform/core/GameObject.h"
#include "platform/core/PathHint.h"

namespace gw {

// Turns reference texts into object pointers and hands them to the caller's assign callback, with
// null when a path leads nowhere. A deferred reader queues well-formed references until
// resolveDeferred() works through them in order; any other reader resolves inside reference().
// resolve() and hint() must split the path forms alike, or a suggestion would start from another
// object than the lookup did.
RefReader::RefReader(Lookup lookup, ErrorSink onError, bool deferred)
    : lookup_(std::move(lookup)), onError_(std::move(onError)), deferred_(deferred) {}

void RefReader::error(const std::string& why) const {
    if (onError_) onError_(where.empty() ? why : where + ": " + why);
}

GameObject* RefReader::resolve(const Pending& p) const {
    const std::string& t = p.text;
    if (t == "@.") return p.base;
    if (t.rfind("@./", 0) == 0) return p.base ? p.base->find(t.substr(3)) : nullptr;
    if (t.rfind("@..", 0) == 0) {
        // "@.." is the parent, "@../X" a sibling, "@../../X" further up.
        GameObject* at = p.base;
        std::string rest = t.substr(1);
        // Each pass climbs one parent: "../../X" becomes "../X", then "X". The test for '/' keeps
        // a child name such as "..a" from counting as a step up.
        while (at && rest.rfind("..", 0) == 0 && (rest.size() == 2 || rest[2] == '/')) {
            at = at->parent();
            rest = rest.size() == 2 ? "" : rest.substr(3);
        }
        if (!at) return nullptr;
        return rest.empty() ? at : at->find(rest);
    }
    return lookup_ ? lookup_(t.substr(1)) : nullptr;
}

std::string RefReader::hint(const Pending& p) const {
    const std::string& t = p.text;
    auto childrenOf = [](const GameObject* o) {
        std::vector<const GameObject*> level;
        for (const auto& c : o->children()) level.push_back(c.get());
        return level;
    };
    if (t.rfind("@./", 0) == 0) return p.base ? pathHint(childrenOf(p.base), t.substr(3), "@./") : std::string();
    if (t.rfind("@..", 0) == 0) {
        const GameObject* at = p.base;
        std::string rest = t.substr(1);
        while (at && rest.rfind("..", 0) == 0 && (rest.size() == 2 || rest[2] == '/')) {
            at = at->parent();
            rest = rest.size() == 2 ? "" : rest.substr(3);
        }
        if (!at || rest.empty()) return {};
        // The prefix is the part already climbed: "@../Bx" with rest "Bx" keeps "@../", so the
        // suggestion can be pasted back as written.
        return pathHint(childrenOf(at), rest, t.substr(0, t.size() - rest.size()));
    }
    if (t.rfind("@.", 0) == 0 || !roots) return {};
    return pathHint(roots(), t.substr(1), "@");
}

void RefReader::check(Check check) {
    if (deferred_) checks_.push_back(std::move(check));
}

void RefReader::reference(const std::string& text, std::function<void(GameObject*)> assign) {
    // `base` and `where` are copied now because both are public and may have changed by the time a
    // deferred reference resolves.
    Pending p{text, base, where, std::move(assign)};
    if (text.empty() || text[0] != '@') {
        error("reference \"" + text + "\" must start with @");
        // The callback runs even for a malformed text, so the field ends up null instead of
        // keeping its old target.
        p.assign(nullptr);
        return;
    }
    if (deferred_) {
        pending_.push_back(std::move(p));
        return;
    }
    GameObject* target = resolve(p);
    if (!target) error("reference \"" + text + "\" does not resolve" + hint(p));
    p.assign(target);
}

void RefReader::resolveDeferred() {
    // The queue is moved out first, so a reference registered by a callback cannot disturb this
    // loop; it waits for the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        GameObject* target = resolve(p);
        // Reports with the stored `where`, since error() would prefix the reader's current one.
        if (!target && onError_) onError_(p.where + ": reference \"" + p.text + "\" does not resolve" + hint(p));
        p.assign(target);
    }
    auto checks = std::move(checks_);
    checks_.clear();
    for (auto& check : checks)
        for (const std::string& problem : check()) error(problem);
}

} // namespace gw
