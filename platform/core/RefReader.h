// Resolves the references that scene data and the console write as paths:
// "@Root/Child" (from a scene root), "@./Child" (from the holding object),
// "@." (the holding object itself), "@.." (its parent), "@../Sibling". Scene loading defers resolution until
// every object of the file exists; the console resolves at once.
#pragma once

#include <functional>
#include <string>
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

    // Resolves `text` (must start with '@') and hands the object to `assign`,
    // now or after the load. An unresolved path assigns null and reports.
    void reference(const std::string& text, std::function<void(GameObject*)> assign);
    void error(const std::string& why) const;

    // Resolves every deferred reference; call once every object exists.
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

    Lookup lookup_;
    ErrorSink onError_;
    bool deferred_;
    std::vector<Pending> pending_;
};

} // namespace gw
