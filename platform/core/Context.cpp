// The per-run context: making and ending a run, its services and its frame loop.
#include "platform/core/Context.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace gw {

// Members are set up in the order Context.h declares them, not the order of this list: config_ has
// to stay declared before app_, which is built from config_.app.
Context::Context(RunConfig config, Log& log)
    : log_(log), config_(std::move(config)), app_(config_.app, log),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    makeDeclaredServices();
}

Context::~Context() {
    // Orderly end of the run: every object is disabled and destroyed, then the
    // services go, in the reverse of their order, then the class-wide fields.
    while (!scenes_.empty()) unloadScene(*scenes_.back());
    while (!kept_->roots_.empty()) destroyNow(*kept_->roots_.back());
    scheduler_.endRoutines();
    frameWork_.clear();
    endServices();
    while (!statics_.empty()) statics_.pop_back();
}

namespace {
// The demangler returns a malloc'ed buffer, or null with a status other than 0, in which case the
// raw type name is used. Freeing null does nothing.
std::string typeName(std::type_index type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}
} // namespace

// Checks the whole list before the first service is made, so a wrong list throws with nothing to
// undo.
void Context::makeDeclaredServices() {
    if (!config_.services) return;
    const std::vector<ServiceList::Entry>& entries = config_.services->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ServiceList::Entry& e = entries[i];
        // Tiers may repeat along the list but not go down. Because of this, endServices, which
        // compares tiers before places, ends a declared list in its exact reverse.
        if (i > 0 && e.tier < entries[i - 1].tier)
            throw std::logic_error("the run's services: " + typeName(e.type) + " comes after " +
                                   typeName(entries[i - 1].type) + ", which is of a higher tier and ends before it");
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].type == e.type)
                throw std::logic_error("the run's services: " + typeName(e.type) + " is listed twice");
    }
    try {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].onFirstUse) make(static_cast<int>(i));
    } catch (...) {
        // No destructor runs for a Context that failed to start: those made end
        // here, in the reverse order, while the rest of the run still stands.
        endServices();
        statics_.clear();
        throw;
    }
}

// Needs a declared list and does not check for one: makeOnFirstUse tests it first, and making_ is
// 0 or more only in a run that has a list.
int Context::declaredPlace(std::type_index type) const {
    const std::vector<ServiceList::Entry>& entries = config_.services->entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type == type) return static_cast<int>(i);
    return -1;
}

void* Context::make(int place) {
    const ServiceList::Entry& e = config_.services->entries()[static_cast<std::size_t>(place)];
    // Making can nest. If entry 5 asks for entry 2, marked for first use, making_ goes 5, 2, 5:
    // meanwhile entry 2 may ask only for 0 and 1, and afterwards entry 5 may again ask for 3 or 4.
    const int outer = making_;
    making_ = place;
    std::shared_ptr<void> made;
    try {
        made = e.make(*this);
    } catch (...) {
        // Without this a failed factory would leave its place behind, and later calls of get would
        // be held to it.
        making_ = outer;
        throw;
    }
    making_ = outer;
    void* raw = made.get();
    services_.push_back({e.type, std::move(made), e.tier, place});
    return raw;
}

void Context::checkDeclaredOrder(std::type_index type) const {
    const int place = declaredPlace(type);
    // With making_ at 3, places 0 to 2 pass, while 3 (the service asking for itself) and above
    // throw. An undeclared type has place -1 and passes here; makeOnFirstUse then refuses it.
    if (place >= making_)
        throw std::logic_error("service " + typeName(config_.services->entries()[std::size_t(making_)].type) +
                               " asked for " + typeName(type) +
                               " while it was made: a service may use only those listed before it");
}

void* Context::find(std::type_index type) const {
    for (const auto& s : services_)
        if (s.type == type) return s.object.get();
    return nullptr;
}

void* Context::makeOnFirstUse(std::type_index type, ServiceTier tier, std::shared_ptr<void> (*make)(Context&)) {
    if (config_.services) {
        const int place = declaredPlace(type);
        if (place < 0)
            throw std::logic_error("service " + typeName(type) + " is not among the run's declared services");
        if (!config_.services->entries()[std::size_t(place)].onFirstUse || servicesEnding_)
            throw std::logic_error("service " + typeName(type) +
                                   " asked for out of the declared order (while the run's services were made, or "
                                   "after they began to end)");
        return this->make(place);
    }
    std::shared_ptr<void> made = make(*this);
    void* raw = made.get();
    // The number is taken after the factory returns: if A makes B on the way, B gets 0 and A gets
    // 1, so within one tier A ends first and can still use B.
    services_.push_back({type, std::move(made), tier, madeOnFirstUse_++});
    return raw;
}

void Context::endServices() {
    // One at a time, each taken out of the list before it goes: a destructor may
    // still find (or, in a run without a declared list, even make) another
    // service. The last in the declared order ends first; without a list, tier
    // by tier, the last made first within a tier.
    servicesEnding_ = true;
    while (!services_.empty()) {
        auto last = services_.begin();
        for (auto it = services_.begin(); it != services_.end(); ++it)
            if (std::pair(it->tier, it->place) > std::pair(last->tier, last->place)) last = it;
        // Held in a local so that the entry is erased before the destructor runs: the list is
        // whole if that destructor adds to it, and find no longer returns the service that is
        // ending.
        std::shared_ptr<void> ending = std::move(last->object);
        services_.erase(last);
        ending.reset();
    }
}

void Context::onFrame(FramePhase phase, std::function<void()> work) { frameWork_.emplace_back(phase, std::move(work)); }

void Context::runPhase(FramePhase phase) {
    // The size is read on every turn, so work registered for this phase while it runs is called in
    // the same pass.
    for (std::size_t i = 0; i < frameWork_.size(); ++i)
        if (frameWork_[i].first == phase) frameWork_[i].second();
}

// ---------------------------------------------------------------- frame loop

void Context::frame(double unscaledDelta) {
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.unscaledTime += unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;

    handOver_.drain();
    // Before the updates, so a component that starts here joins the lists in time for this frame's
    // physics steps and update.
    runStarts();

    // Time left over carries to the next frame: with steps of 0.02, a frame of 0.05 runs two and
    // keeps 0.01, and the next 0.05 then runs three.
    physicsDebt_ += time_.deltaTime;
    // A tiny tolerance keeps 0.02 s frames at exactly one step each.
    while (time_.timeScale > 0 && physicsDebt_ + 1e-9 >= time_.fixedDeltaTime) {
        physicsDebt_ -= time_.fixedDeltaTime;
        runUpdates(fixedUpdaters_, true);
        runPhase(FramePhase::AfterPhysicsStep);
    }
    if (time_.timeScale <= 0) physicsDebt_ = 0;

    runUpdates(updaters_, false);
    scheduler_.runInvokes();
    scheduler_.runRoutines();
    runPhase(FramePhase::LateUpdate);

    // Objects go first; a queued component that was freed with its object then reads as none and
    // is skipped below.
    destroyQueued();
    auto doomedComponents = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : doomedComponents)
        if (ref) destroyNow(*ref);
    runPhase(FramePhase::EndOfFrame);
}

void Context::runStarts() {
    // Components queued by a start() land in the emptied list and start next frame.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_ || !c->live_) continue;
        // Set before the call, so a second entry for the same component cannot start it twice.
        c->started_ = true;
        c->start();
        // start() may have switched the component off. A slot of -1 means not in the list, so none
        // is entered twice.
        if (c->live_) {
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
    // Components added during the pass wait for the next one; the index stays valid even if the
    // list grows and moves.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (fixed) {
            c->fixedUpdate();
            // The slot is compared again because the call may have emptied it. It is set to null
            // rather than erased, so the entries after it keep their indexes during the pass.
            if (!c->wantsFixedUpdate_ && list[i] == c) list[i] = nullptr, c->fixedSlot_ = -1, updatersDirty_ = true;
        } else {
            c->update();
            if (!c->wantsUpdate_ && list[i] == c) list[i] = nullptr, c->updateSlot_ = -1, updatersDirty_ = true;
        }
    }
    // One flag serves both lists, so both are packed: [A, null, B] becomes [A, B], and B's slot
    // changes from 2 to 1.
    if (!updatersDirty_) return;
    updatersDirty_ = false;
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

// ------------------------------------------- delayed calls, routines, contacts

void Context::invoke(Component& owner, const std::string& opName, float delay) {
    scheduler_.invoke(owner, opName, delay);
}
void Context::cancelInvoke(const Component& owner, const std::string& opName) {
    scheduler_.cancelInvoke(owner, opName);
}
bool Context::isInvoking(const Component& owner, const std::string& opName) const {
    return scheduler_.isInvoking(owner, opName);
}
void Context::startRoutine(Component& owner, Routine routine) { scheduler_.startRoutine(owner, std::move(routine)); }
void Context::stopRoutines(const Component& owner) { scheduler_.stopRoutines(owner); }
void Context::contact(ContactKind kind, GameObject& object, GameObject& other) {
    contacts_.deliver(kind, object, other);
}

} // namespace gw
