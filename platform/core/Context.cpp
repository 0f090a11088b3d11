// The frame loop and the lifecycle of objects and components of one run.
#include "platform/core/Context.h"

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <exception>

namespace gw {

namespace {
// Used only for log messages, and it reads the owner's path, so it has to be called while the
// component is still attached to an object.
std::string describeOwner(const Component& c) { return c.type().name + " on " + c.gameObject().path(); }

// Weak references to an object's components, taken before their moments run
// (a moment may add or remove components); most objects have a few, held
// without an allocation.
class ComponentRefs {
public:
    // Up to four components use the inline array and five or more use the vector. The storage is
    // chosen again from n_ on each call of data(), so no pointer into the object itself is kept.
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

// Like ComponentRefs, but for children: callers run moments while walking the result, and those
// may free a child or change the child list, so each entry has to be tested before use.
std::vector<Ref<GameObject>> childRefs(const GameObject& o) {
    std::vector<Ref<GameObject>> refs;
    refs.reserve(o.children().size());
    for (auto& c : o.children()) refs.emplace_back(c.get());
    return refs;
}
} // namespace

// app_ reads the member config_ because the parameter has been moved from. Members are initialised
// in the order of their declaration, so config_ has to be declared before app_. The kept scene
// lives outside scenes_, so unloading scenes never touches it.
Context::Context(RunConfig config, Log& log)
    : log_(log), config_(std::move(config)), app_(config_.app, log),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

Context::~Context() {
    // Orderly end of the run: every object is disabled and destroyed, then the
    // services go in reverse order of creation.
    while (!scenes_.empty()) unloadScene(*scenes_.back());
    while (!kept_->roots_.empty()) destroyNow(*kept_->roots_.back());
    // Destroying the objects has already stopped the routines of their components. Coroutine
    // frames that still have a handle are destroyed here by hand, before the list goes.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    // The callbacks and whatever they captured are released while the services still exist.
    frameWork_.clear();
    while (!services_.empty()) services_.pop_back();
}

void Context::onFrame(FramePhase phase, std::function<void()> work) { frameWork_.emplace_back(phase, std::move(work)); }

// The size is read again on each turn, so work for this phase that a callback registers is reached
// in the same pass.
void Context::runPhase(FramePhase phase) {
    for (std::size_t i = 0; i < frameWork_.size(); ++i)
        if (frameWork_[i].first == phase) frameWork_[i].second();
}

// ---------------------------------------------------------------- frame loop

void Context::frame(double unscaledDelta) {
    // The counter goes up before anything else runs. Delayed calls and routines compare against it
    // to tell a later frame from the one they were scheduled or suspended in.
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.unscaledTime += unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;

    handOver_.drain();
    // Starts come before the physics steps and updates, so a component has had its start before
    // its first update of either kind.
    runStarts();

    // Scaled time that has not been simulated yet carries over. With a step of 0.02, a frame of
    // 0.05 runs two steps and leaves 0.01; another frame of 0.05 then has 0.06 and runs three.
    physicsDebt_ += time_.deltaTime;
    // A tiny tolerance keeps 0.02 s frames at exactly one step each.
    while (time_.timeScale > 0 && physicsDebt_ + 1e-9 >= time_.fixedDeltaTime) {
        physicsDebt_ -= time_.fixedDeltaTime;
        runUpdates(fixedUpdaters_, true);
        runPhase(FramePhase::AfterPhysicsStep);
    }
    // While time stands still no debt is kept, so leftover time does not cause a step when the
    // scale becomes positive again. The loop above also tests the scale before each step, so a
    // step that sets it to zero is the last.
    if (time_.timeScale <= 0) physicsDebt_ = 0;

    runUpdates(updaters_, false);
    runInvokes();
    runRoutines();
    runPhase(FramePhase::LateUpdate);

    // Objects go before components. A queued component whose object has just been destroyed has an
    // expired reference and is skipped below. Components queued by the objects' own moments still
    // join this frame's batch, while those queued during the loop wait for the next frame.
    destroyQueued();
    auto doomedComponents = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : doomedComponents)
        if (ref) destroyNow(*ref);
    runPhase(FramePhase::EndOfFrame);
}

void Context::runStarts() {
    // The list is taken over first, so a component enabled by another's start lands in the fresh
    // list and starts next frame.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        // A component switched off before its start is dropped here and queued again by
        // enableComponent. One that was enabled twice in the meantime has two entries, and
        // started_ skips the second.
        if (!c || c->started_ || !c->live_) continue;
        c->started_ = true;
        c->start();
        if (c->live_) {
            // A start that switches its component off and on again has already been registered by
            // enableComponent, since started_ is set. The slot test prevents a second entry.
            if (c->wantsUpdate_ && c->updateSlot_ < 0) {
                c->updateSlot_ = static_cast<int>(updaters_.size());
                updaters_.push_back(c);
            }
            if (c->wantsFixedUpdate_ && c->fixedSlot_ < 0) {
                c->fixedSlot_ = static_cast<int>(fixedUpdaters_.size());
                fixedUpdaters_.push_back(c);
            }
        }
    }
}

void Context::runUpdates(std::vector<Component*>& list, bool fixed) {
    // The count is fixed up front, so components appended by an update wait for the next pass.
    // Entries are nulled and never erased during the walk, which keeps the indexes valid.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (fixed) {
            c->fixedUpdate();
            // The slot is cleared only if it still holds this component. One that was disabled and
            // enabled again during the call has a new slot further back, which must stay.
            if (!c->wantsFixedUpdate_ && list[i] == c) list[i] = nullptr, c->fixedSlot_ = -1, updatersDirty_ = true;
        } else {
            c->update();
            if (!c->wantsUpdate_ && list[i] == c) list[i] = nullptr, c->updateSlot_ = -1, updatersDirty_ = true;
        }
    }
    if (!updatersDirty_) return;
    updatersDirty_ = false;
    // One flag serves both lists, so both are closed up. Order is kept and each survivor learns
    // its new index: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1.
    for (auto* l : {&updaters_, &fixedUpdaters_}) {
        auto& v = *l;
        std::size_t out = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i]) continue;
            v[out] = v[i];
            if (l == &updaters_)
                v[out]->updateSlot_ = static_cast<int>(out);
            else
                v[out]->fixedSlot_ = static_cast<int>(out);
            ++out;
        }
        v.resize(out);
    }
}

// ------------------------------------------------------------- delayed calls

void Context::invoke(Component& owner, const std::string& opName, float delay) {
    Invocation inv;
    inv.target = &owner;
    inv.name = opName;
    // A delay of zero or less is counted in frames instead of time: scheduled in frame 10, the
    // call is ready from frame 11, even if scaled time stands still.
    inv.nextFrame = delay <= 0;
    inv.due = time_.time + writtenSeconds(delay);
    inv.scheduledFrame = time_.frameCount;
    invocations_.push_back(std::move(inv));
}

// Waiting calls can be erased, but runInvokes may be walking dueNow_ by index, so entries there
// only lose their target and are skipped when reached.
void Context::cancelInvoke(const Component& owner, const std::string& opName) {
    auto named = [&](const Invocation& i) { return i.target.get() == &owner && i.name == opName; };
    std::erase_if(invocations_, named);
    // Calls that fell due this frame but have not run yet are cancelled too.
    for (auto& inv : dueNow_)
        if (named(inv)) inv.target.reset();
}

bool Context::isInvoking(const Component& owner, const std::string& opName) const {
    auto named = [&](const Invocation& i) { return i.target.get() == &owner && i.name == opName; };
    return std::any_of(invocations_.begin(), invocations_.end(), named) ||
           std::any_of(dueNow_.begin(), dueNow_.end(), named);
}

void Context::runInvokes() {
    // Calls scheduled while this runs wait for a later frame; a due call that
    // an earlier one cancels does not run.
    std::vector<Invocation> due;
    std::vector<Invocation> waiting;
    for (auto& inv : invocations_) {
        // Calls whose component has been destroyed drop out here, as they go into neither list.
        if (!inv.target) continue;
        bool ready = inv.nextFrame ? time_.frameCount > inv.scheduledFrame : time_.time + 1e-9 >= inv.due;
        (ready ? due : waiting).push_back(std::move(inv));
    }
    invocations_ = std::move(waiting);
    // Next-frame calls take the key 0 and so come ahead of timed ones: due 1.5, next-frame, due
    // 1.2 runs as next-frame, 1.2, 1.5. The sort is stable, so calls with equal keys run in the
    // order they were requested.
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return (a.nextFrame ? 0 : a.due) < (b.nextFrame ? 0 : b.due);
    });
    // The batch is held in a member, not a local, so that cancelInvoke and isInvoking can see the
    // calls that have not run yet.
    dueNow_ = std::move(due);
    for (std::size_t i = 0; i < dueNow_.size(); ++i) {
        Component* c = dueNow_[i].target.get();
        if (!c) continue;
        dueNow_[i].target.reset(); // running: no longer pending
        const std::string name = dueNow_[i].name;
        const OpInfo* op = c->type().op(name);
        // The name is resolved only now, so an unknown operation, or one that needs an argument,
        // is reported when the call falls due and not when it is scheduled.
        if (!op || op->takesArg) {
            log_.error("delayed call: " + c->type().name + " has no operation " + name + " without argument");
            continue;
        }
        nlohmann::json result;
        std::string why;
        op->call(*c, Arg::none(), result, why);
    }
    dueNow_.clear();
}

// ------------------------------------------------------------------ routines

void Context::startRoutine(Component& owner, Routine routine) {
    // Releasing the handle makes this function responsible for the coroutine frame: it either goes
    // into a RoutineEntry or is destroyed here.
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.error("cannot start a routine of " + describeOwner(owner) + ": its object is inactive");
        h.destroy();
        return;
    }
    // Set before the first resume, because stopRoutines returns at once without it and a routine
    // may stop itself in its very first part.
    owner.hasRoutines_ = true;
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{&owner, h}));
    // Entries are allocated one by one, so this reference stays valid when the routine starts
    // others and the list grows.
    RoutineEntry& entry = *routines_.back();
    entry.running = true;
    try {
        // The first part runs at once, inside the caller, up to the first suspension. An exception
        // that comes out is logged and ends this routine only.
        h.resume();
    } catch (const std::exception& e) {
        log_.error("routine of " + describeOwner(owner) + " failed: " + e.what());
        entry.dead = true;
    }
    entry.running = false;
    afterResume(entry);
}

// Runs after each resume. A finished, failed or stopped routine loses its coroutine frame here,
// but its entry stays in the list until a later sweep, because callers may still hold an index or
// reference. Otherwise the new wait is measured from the current time, in scaled or unscaled
// seconds.
void Context::afterResume(RoutineEntry& entry) {
    if (entry.dead || entry.handle.done()) {
        entry.dead = true;
        if (entry.handle) entry.handle.destroy(), entry.handle = {};
        return;
    }
    RoutineWait& w = entry.handle.promise().wait;
    if (w.kind == RoutineWait::Kind::ScaledSeconds) w.deadline = time_.time + writtenSeconds(w.seconds);
    if (w.kind == RoutineWait::Kind::RealSeconds) w.deadline = time_.unscaledTime + writtenSeconds(w.seconds);
    entry.suspendedFrame = time_.frameCount;
}

bool Context::waitOver(const RoutineEntry& e) const {
    // A routine goes on in steps on later frames: no wait ends in the frame it
    // began, not even one of 0 s or one whose condition holds already.
    if (time_.frameCount <= e.suspendedFrame) return false;
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case RoutineWait::Kind::ScaledSeconds: return time_.time + 1e-9 >= w.deadline;
    case RoutineWait::Kind::RealSeconds: return time_.unscaledTime + 1e-9 >= w.deadline;
    // A missing or empty condition counts as met, so such a routine goes on in the next frame and
    // does not wait forever.
    case RoutineWait::Kind::Until: return !w.until || !*w.until || (*w.until)();
    default: return true;
    }
}

void Context::runRoutines() {
    // Routines started during this pass have already run their first part in startRoutine, so they
    // are left out until the next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead || !waitOver(e)) continue;
        e.running = true;
        try {
            e.handle.resume();
        } catch (const std::exception& ex) {
            log_.error("routine of " + describeOwner(*e.owner) + " failed: " + ex.what());
            e.dead = true;
        }
        e.running = false;
        afterResume(e);
    }
    // Dead entries are swept only after the loop, so no index shifts while it runs.
    std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void Context::stopRoutines(const Component& owner) {
    // Most components never start one: their objects come and go without a
    // walk over every routine of the run.
    if (!owner.hasRoutines_) return;
    owner.hasRoutines_ = false;
    for (auto& e : routines_) {
        if (e->owner != &owner || e->dead) continue;
        e->dead = true;
        // A routine that stops itself is destroyed once it has suspended.
        if (!e->running && e->handle) e->handle.destroy(), e->handle = {};
    }
    // While a routine runs, startRoutine or runRoutines is still using its entry, so nothing is
    // erased. The dead entries then stay until a later sweep.
    bool anyRunning = std::any_of(routines_.begin(), routines_.end(), [](const auto& e) { return e->running; });
    if (!anyRunning) std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

// ----------------------------------------------------------- scenes, objects

Scene& Context::addScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    return *scenes_.back();
}

void Context::setActiveScene(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    // Only the range up to the chosen scene is rotated, which moves it to the front and keeps the
    // others in order: A, B, C with C chosen becomes C, A, B.
    if (it != scenes_.end()) std::rotate(scenes_.begin(), it, it + 1);
}

void Context::unloadScene(Scene& scene) {
    while (!scene.roots_.empty()) destroyNow(*scene.roots_.back());
    std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
}

std::unique_ptr<GameObject> Context::newObject(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

// Ownership passes to the parent's child list or to a scene's roots. A parent decides the scene
// and overrides the argument; with neither, the active scene is used, or the kept one if there is
// none. The object must not be null. With runMoments false no moments run here, and activation is
// left to the caller.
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

// Moves the whole tree that contains the object, since only roots are held by a scene. No moments
// run. A tree that is already kept, or has no scene, is left as it is.
void Context::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == kept_.get() || !root->scene_) return;
    auto& roots = root->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    // Ownership is taken out before the erase, which would otherwise free the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.scene_ = kept_.get();
        for (auto& c : o.children_) mark(*c);
    };
    mark(*owned);
    kept_->roots_.push_back(std::move(owned));
}

// Only a weak reference is queued. The object stays usable until the end of the frame, and a
// duplicate request finds the reference expired.
void Context::destroy(GameObject& object) { destroyQueue_.emplace_back(&object); }

void Context::destroyNow(GameObject& object) {
    // One destroyed already in this frame's batch, still in its list, only leaves it.
    if (!object.removing_) {
        Ref<GameObject> self(&object);
        // The moments may themselves have freed the object, in which case there is nothing left to
        // remove.
        if (!destroyMoments(object) || !self) return;
    }
    // Looked up after the moments, because one of them may have moved the tree to the kept scene.
    auto& siblings = siblingsOf(object);
    // From the back: an unload destroys its roots last first, so this is one step.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](auto& p) { return p.get() == &object; });
    // The base of a reverse iterator points one past its element, so it is advanced by one first.
    // For C, the last of A, B, C, this gives the position of C and not the end.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
}

std::vector<std::unique_ptr<GameObject>>& Context::siblingsOf(GameObject& object) {
    return object.parent_ ? object.parent_->children_ : object.scene_ ? object.scene_->roots_ : kept_->roots_;
}

// Runs the disabling and destruction moments without removing the object from its list, which is
// left to the caller. Returns false if a moment has freed the object, which must not be touched
// after that.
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
            // Set before onDestroy, so a destroyNow of the same component from inside its own
            // moment returns at once and does not erase it from the list being walked.
            c->destroyed_ = true;
            stopRoutines(*c);
            // A component that never awoke gets no destruction moment either.
            if (c->awoken_) c->onDestroy();
        }
        dropContacts(o);
    };
    destroyTree(object);
    return static_cast<bool>(self);
}

// The objects destroyed during a frame go at its end, in the order they were
// destroyed. Each is gone for weak references as soon as its moments have run;
// they leave their parents' lists together afterwards, one pass per list, so
// destroying many siblings costs time in proportion to their number.
void Context::destroyQueued() {
    // Objects that are queued while this batch runs its moments go into the fresh queue and wait
    // for the next frame.
    auto doomed = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : doomed) {
        GameObject* o = ref.get();
        if (!o || !destroyMoments(*o) || !ref) continue;
        // The whole subtree expires at once, so a child queued after its parent is skipped by the
        // loop above and does not run its moments again.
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
        // The first entry of a list frees all its marked siblings. With 100 doomed children of one
        // parent, the list is passed over once and the other 99 entries are already null when
        // reached.
        std::erase_if(siblingsOf(*o), [](const auto& p) { return p->removing_; });
    }
    removing_.clear();
}

// Clears the entry of an object that is freed while it awaits removal, for instance together with
// its parent. The stored slot makes this a single step, and the range and identity tests keep an
// outdated slot from clearing another object's entry.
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
    // Both onDisable and onDestroy may destroy the component again and free it, so the reference
    // is tested after each before c is used.
    if (!self) return;
    c.destroyed_ = true;
    stopRoutines(c);
    if (c.awoken_) c.onDestroy();
    if (!self) return;
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Visits parents before their children, scene by scene, with the kept objects last. A false from
// the visitor ends the whole walk, not just the current branch. The lists are walked directly, so
// a visitor must not add or remove objects.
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

// ---------------------------------------------------------- trigger contacts

void Context::contact(ContactKind kind, GameObject& object, GameObject& other) {
    // Contacts are one-way: only the components of object are told, and the reverse pair is an
    // entry of its own.
    if (!object.activeInHierarchy() || !other.activeInHierarchy()) return;
    if (contactGate_ && !contactGate_(object, other)) {
        // A refused pair is forgotten without an exit moment, so a later Exit for it is ignored as
        // well.
        std::erase_if(contacts_, [&](const OpenContact& c) { return c.object == &object && c.other == &other; });
        return;
    }
    auto open = std::find_if(contacts_.begin(), contacts_.end(),
                             [&](const OpenContact& c) { return c.object == &object && c.other == &other; });
    if (kind == ContactKind::Exit) {
        // An exit counts only for a contact that is on record. An enter or a stay puts the pair on
        // record if needed, so a contact first seen as a stay can still be left.
        if (open == contacts_.end()) return;
        contacts_.erase(open);
    } else if (open == contacts_.end()) {
        contacts_.push_back({&object, &other});
    }
    Ref<GameObject> otherRef(&other);
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components_)
        if (c->live_) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        // An earlier handler may have removed or disabled this component or destroyed the other
        // object, so all of that is tested before each call.
        if (!c || !c->live_ || !otherRef) continue;
        switch (kind) {
        case ContactKind::Enter: c->onTriggerEnter(other); break;
        case ContactKind::Stay: c->onTriggerStay(other); break;
        case ContactKind::Exit: c->onTriggerExit(other); break;
        }
    }
}

// Removes the object from either side of a pair without an exit moment, and sweeps out pairs whose
// objects have expired.
void Context::dropContacts(const GameObject& object) {
    std::erase_if(contacts_, [&](const OpenContact& c) {
        return !c.object || !c.other || c.object.get() == &object || c.other.get() == &object;
    });
}

// ----------------------------------------------------------------- lifecycle

void Context::componentAdded(Component& c) {
    // On an object that is inactive, or whose activation has not begun, nothing happens yet;
    // becomeActive wakes the component later.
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
    // onEnable may switch the component off again, and it must then not be queued or registered.
    if (!c.live_) return;
    if (!c.started_) {
        // Before its first start a component is only queued, and runStarts registers it for
        // updates. One that has started goes straight back into the lists below.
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
    // The slot is nulled because runUpdates may be walking this list; the gap is closed at the end
    // of an update pass.
    if (c.updateSlot_ >= 0) updaters_[c.updateSlot_] = nullptr, c.updateSlot_ = -1, updatersDirty_ = true;
    if (c.fixedSlot_ >= 0) fixedUpdaters_[c.fixedSlot_] = nullptr, c.fixedSlot_ = -1, updatersDirty_ = true;
    c.onDisable();
}

// Compares the state the hierarchy gives now with the one last acted on, and runs moments only
// where they differ. The object goes first, then its children, and branches that already match are
// skipped.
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
    // Restores the earlier value instead of clearing it, so a nested call for the same object does
    // not end the outer call's mark too soon.
    if (self && goingOut) root.deactivating_ = marked;
}

void Context::becomeActive(GameObject& o) {
    // Set before the moments, so an awake or onEnable that switches the object off is seen as a
    // change and runs the deactivation.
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
        // Applies to disabled components too. Disabling a component alone leaves its routines
        // running, but an inactive object ends them, and they do not resume when it becomes active
        // again.
        stopRoutines(*c);
    }
    dropContacts(o);
}

} // namespace gw
