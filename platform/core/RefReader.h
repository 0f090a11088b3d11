// Resolves the references that scene data and the console write as paths:
// "@Root/Child" (from a scene root), "@./Child" (from the holding object),
// "@." (the holding object itself), "@.." (its parent), "@../Sibling". Scene loading defers resolution until
// every object of the file exists; the console resolves at once.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class GameObject;

class RefReader {
public:
    using Lookup = std::function<GameObject*(const std::string& absolutePath)>;
    using ErrorSink = std::function<void(const std::string& message)>;

    RefReader(Lookup lookup, ErrorSink onError, bool deferred);

    // The object that holds the field being read (base of relative paths).
    GameObject* base = nullptr;
    // "file: object Name: field Type.field" — prefixed to every error line.
    std::string where;
    // The objects an absolute path starts among (the roots), for the near
    // miss in error lines; unset, a path from a root gets no suggestion.
    std::function<std::vector<const GameObject*>()> roots;

    // Resolves `text` (must start with '@') and hands the object to `assign`,
    // now or after the load. An unresolved path assigns null and reports.
    void reference(const std::string& text, std::function<void(GameObject*)> assign);
    void error(const std::string& why) const;

    // Problems of a value that can only be judged once its references are
    // resolved (an event list's calls); each becomes an error line at
    // `where`. Kept by a deferred reader (one reader reads one field) and run
    // after its references; a reader that resolves at once (the console)
    // drops it.
    using Check = std::function<std::vector<std::string>()>;
    void check(Check check);

    // Resolves every deferred reference, then runs the checks; call once every object exists.
    void resolveDeferred();
    // Whether references wait for resolveDeferred().
    bool hasPending() const { return !pending_.empty(); }

private:
    struct Pending {
        std::string text;
        GameObject* base;
        std::string where;
        std::function<void(GameObject*)> assign;
    };
    GameObject* resolve(const Pending& p) const;
    // What the path of `p` was most likely meant to be, for its error line.
    std::string hint(const Pending& p) const;

    Lookup lookup_;
    ErrorSink onError_;
    bool deferred_;
    std::vector<Pending> pending_;
    std::vector<Check> checks_; // told at `where`, the field they were read for
};

} // namespace gw
