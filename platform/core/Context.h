// The per-run context: everything one run of the app owns. Time, the loaded
// scenes, the frame loop's lists of components, delayed calls, routines,
// trigger contacts, app services, and the per-run services and class-wide
// fields that other modules keep here instead of in C++ statics. A test or a
// console `restart` starts from a fresh Context on the same preferences file.
// Its parts have files of their own: the run, its services and the frame loop
// (Context.cpp), the object lifecycle (Lifecycle.cpp), delayed calls and
// routines (Scheduler), trigger contacts (Contacts), the declared order of
// services (ServiceList, ServiceTier).
#pragma once

#include "platform/core/App.h"
#include "platform/core/Contacts.h"
#include "platform/core/HandOver.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceList.h"
#include "platform/core/ServiceTier.h"
#include "platform/core/Time.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace gw {

class Component;
class GameObject;

struct RunConfig {
    std::string contentDir = "content"; // scenes, templates, build order, settings
    std::string prefsPath;              // persistent preferences file
    AppSettings app;
    // Further content folders whose templates a scene may name, searched after
    // contentDir (the SDK's own templates live in a folder of their own).
    std::vector<std::string> contentPath;
    // The run's services in their order: made as the run starts (those the
    // list marks so, on first use), ended in the reverse; a service not in the
    // list is an error. Without a list (tests of a module, small tools) each
    // is made on first use.
    std::shared_ptr<const ServiceList> services;
    // Where the preferences (prefsPath) start from: the file; empty (the file
    // is still written when they are saved); or in memory only, the file
    // neither read nor written (runs that load content to look at it).
    enum class Prefs { FromFile, Empty, InMemory } prefs = Prefs::FromFile;
};

// Points in a frame where services do their per-frame work.
enum class FramePhase { AfterPhysicsStep, LateUpdate, EndOfFrame };

class Context {
public:
    Context(RunConfig config, Log& log);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Log& log() { return log_; }
    const RunConfig& config() const { return config_; }
    Time& time() { return time_; }
    App& app() { return app_; }
    HandOver& handOver() { return handOver_; }

    // The run's service of type T. With a declared list (RunConfig::services)
    // every service is made as the run starts (one the list marks so, on
    // first use) and one not listed is an error (std::logic_error); without,
    // T is made on first use (from the Context when it has such a
    // constructor). They end with the run, in the reverse of the declared
    // order or tier by tier (ServiceTier).
    template <class T>
    T& get();
    template <class T>
    T* find() const;

    // A class's run-wide fields: what would be its static members, kept per
    // run. Plain values made on first use; they take no service (so the order
    // they come in cannot matter) and end after the services.
    template <class T>
    T& statics();
    template <class T>
    T* findStatics() const;

    // Per-frame work of a service, run at `phase` of every frame of this run.
    void onFrame(FramePhase phase, std::function<void()> work);

    // ---- the frame loop ----
    // Advances one frame of `unscaledDelta` seconds: hand-over, first frames,
    // physics steps, updates, delayed calls, routines, late work, end of frame.
    void frame(double unscaledDelta);

    // ---- scenes and objects ----
    Scene& addScene(std::string name, int buildIndex);
    Scene* activeScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& keptScene() { return *kept_; }
    // Makes `scene` the active one (first in the list).
    void setActiveScene(Scene& scene);
    // Destroys every object of the scene at once and removes it.
    void unloadScene(Scene& scene);

    // A new object, not yet in any scene (and so not active in the hierarchy).
    std::unique_ptr<GameObject> newObject(std::string name);
    // Puts a tree under `parent` (or at the root of `scene`) and runs the
    // moments of every object that becomes active. With `runMoments` false the
    // tree is only placed and the caller runs them with refreshActivation: a
    // scene load places every root before the first creation moment.
    GameObject* attach(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene, bool runMoments = true);
    // Moves a root object to the scene that survives loads.
    void dontDestroyOnLoad(GameObject& object);
    // Destroys the object and its children at the end of the frame. The
    // objects destroyed in one frame go in the order they were named: each
    // reads as none for weak references once its moments have run, and they
    // leave the hierarchy together after the last one's moments.
    void destroy(GameObject& object);
    // Destroys one component at the end of the frame: it is disabled, its
    // routines end, then it leaves its object, which stays.
    void destroy(Component& component);

    // Active objects only, in scene order (loaded scenes, then kept objects).
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    GameObject* findActiveByName(const std::string& name) const;
    // Any object, active or not, by path from a scene root.
    GameObject* findByPath(const std::string& path) const;
    // Depth-first over every object of every loaded scene and the kept ones.
    void forEachObject(const std::function<bool(GameObject&)>& visit) const;

    // ---- trigger contacts ----
    // Delivers a contact moment to `object`'s enabled components, `other` being
    // the other collider's object. Both must be active; an exit is delivered
    // only for a contact that is still open.
    void contact(ContactKind kind, GameObject& object, GameObject& other);
    // Whether two objects can be in trigger contact now. Physics installs it
    // (a volume that is switched off reports nothing); a refused contact is
    // dropped silently, as when one of its objects is deactivated. Without a
    // gate every contact goes through.
    void setContactGate(Contacts::Gate gate) { contacts_.setGate(std::move(gate)); }

    // ---- used by Component ----
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void invoke(Component& owner, const std::string& opName, float delay);
    void cancelInvoke(const Component& owner, const std::string& opName);
    bool isInvoking(const Component& owner, const std::string& opName) const;

    // ---- used by GameObject and Component (the lifecycle) ----
    void refreshActivation(GameObject& root);
    void componentEnabledChanged(Component& c);
    void componentAdded(Component& c);
    // An object awaiting removal at the end of a destruction batch was freed
    // with its parent first.
    void objectFreed(GameObject& o);

private:
    struct Service {
        std::type_index type;
        std::shared_ptr<void> object;
        ServiceTier tier;
        int place; // in the declared list, else the how-manieth made on first use
    };
    void makeDeclaredServices();
    // The declared list's entry of that type, or -1.
    int declaredPlace(std::type_index type) const;
    // Makes the declared list's entry at `place`.
    void* make(int place);
    // A service being made may ask only for those listed before it.
    void checkDeclaredOrder(std::type_index type) const;
    void* find(std::type_index type) const;
    // Makes a service asked for that is not there yet: any, in a run without a
    // declared list; in one with, only an entry the list makes on first use
    // (for any other it says why not).
    void* makeOnFirstUse(std::type_index type, ServiceTier tier, std::shared_ptr<void> (*make)(Context&));
    void endServices();

    void becomeActive(GameObject& object);
    void becomeInactive(GameObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(GameObject& object);
    // Disabling and destruction moments of the subtree; false when a moment
    // destroyed the object already.
    bool destroyMoments(GameObject& object);
    void destroyQueued();
    std::vector<std::unique_ptr<GameObject>>& siblingsOf(GameObject& object);
    void destroyNow(Component& component);
    void runStarts();
    void runUpdates(std::vector<Component*>& list, bool fixed);
    void runPhase(FramePhase phase);

    Log& log_;
    RunConfig config_;
    Time time_;
    App app_;
    HandOver handOver_;
    Scheduler scheduler_{time_, log_};
    Contacts contacts_;
    double physicsDebt_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> kept_;

    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    bool updatersDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<GameObject*> removing_; // destroyed this batch, freed at its end (null: freed already)
    std::vector<Ref<Component>> componentDestroyQueue_;
    // A deque: work registered while a phase runs (a service made on first use
    // inside another's work) must not move the work that is running.
    std::deque<std::pair<FramePhase, std::function<void()>>> frameWork_;
    std::vector<Service> services_;
    int making_ = -1; // the declared place of the service being made
    bool servicesEnding_ = false;
    int madeOnFirstUse_ = 0;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> statics_;
};

template <class T>
T& Context::get() {
    if (making_ >= 0) checkDeclaredOrder(typeid(T));
    if (T* existing = find<T>()) return *existing;
    return *static_cast<T*>(makeOnFirstUse(typeid(T), serviceTierOf<T>(), &ServiceList::make<T>));
}

template <class T>
T* Context::find() const {
    return static_cast<T*>(find(typeid(T)));
}

template <class T>
T& Context::statics() {
    static_assert(
        !std::is_constructible_v<T, Context&> && !requires { T::serviceTier; },
        "class-wide fields take no service; a type that does is a service (get)");
    if (T* existing = findStatics<T>()) return *existing;
    auto made = std::make_shared<T>();
    T* raw = made.get();
    statics_.emplace_back(typeid(T), std::move(made));
    return *raw;
}

template <class T>
T* Context::findStatics() const {
    for (const auto& [type, object] : statics_)
        if (type == typeid(T)) return static_cast<T*>(object.get());
    return nullptr;
}

template <class T>
T* Context::findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        found = o.getComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Context::findObjectsOfType() const {
    std::vector<T*> found;
    forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy())
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return true;
    });
    return found;
}

} // namespace gw
