// Delayed calls and routines: when each falls due, the order they run in, and
// how a routine's owner ends it.
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <exception>

namespace gw {

namespace {
std::string describeOwner(const Component& c) { return c.type().name + " on " + c.gameObject().path(); }
} // namespace

// ------------------------------------------------------------- delayed calls

void Scheduler::invoke(Component& owner, const std::string& opName, float delay) {
    Invocation inv;
    inv.target = &owner;
    inv.name = opName;
    inv.nextFrame = delay <= 0;
    inv.due = time_.time + writtenSeconds(delay);
    inv.scheduledFrame = time_.frameCount;
    invocations_.push_back(std::move(inv));
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& opName) {
    auto named = [&](const Invocation& i) { return i.target.get() == &owner && i.name == opName; };
    std::erase_if(invocations_, named);
    // Calls that fell due this frame but have not run yet are cancelled too.
    for (auto& inv : dueNow_)
        if (named(inv)) inv.target.reset();
}

bool Scheduler::isInvoking(const Component& owner, const std::string& opName) const {
    auto named = [&](const Invocation& i) { return i.target.get() == &owner && i.name == opName; };
    return std::any_of(invocations_.begin(), invocations_.end(), named) ||
           std::any_of(dueNow_.begin(), dueNow_.end(), named);
}

void Scheduler::runInvokes() {
    // Calls scheduled while this runs wait for a later frame; a due call that
    // an earlier one cancels does not run.
    std::vector<Invocation> due;
    std::vector<Invocation> waiting;
    for (auto& inv : invocations_) {
        if (!inv.target) continue;
        bool ready = inv.nextFrame ? time_.frameCount > inv.scheduledFrame : time_.time + 1e-9 >= inv.due;
        (ready ? due : waiting).push_back(std::move(inv));
    }
    invocations_ = std::move(waiting);
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return (a.nextFrame ? 0 : a.due) < (b.nextFrame ? 0 : b.due);
    });
    dueNow_ = std::move(due);
    for (std::size_t i = 0; i < dueNow_.size(); ++i) {
        Component* c = dueNow_[i].target.get();
        if (!c) continue;
        dueNow_[i].target.reset(); // running: no longer pending
        const std::string name = dueNow_[i].name;
        const OpInfo* op = c->type().op(name);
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

void Scheduler::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.error("cannot start a routine of " + describeOwner(owner) + ": its object is inactive");
        h.destroy();
        return;
    }
    owner.hasRoutines_ = true;
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{&owner, h}));
    RoutineEntry& entry = *routines_.back();
    entry.running = true;
    try {
        h.resume();
    } catch (const std::exception& e) {
        log_.error("routine of " + describeOwner(owner) + " failed: " + e.what());
        entry.dead = true;
    }
    entry.running = false;
    afterResume(entry);
}

void Scheduler::afterResume(RoutineEntry& entry) {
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

bool Scheduler::waitOver(const RoutineEntry& e) const {
    // A routine goes on in steps on later frames: no wait ends in the frame it
    // began, not even one of 0 s or one whose condition holds already.
    if (time_.frameCount <= e.suspendedFrame) return false;
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case RoutineWait::Kind::ScaledSeconds: return time_.time + 1e-9 >= w.deadline;
    case RoutineWait::Kind::RealSeconds: return time_.unscaledTime + 1e-9 >= w.deadline;
    case RoutineWait::Kind::Until: return !w.until || !*w.until || (*w.until)();
    default: return true;
    }
}

void Scheduler::runRoutines() {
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
    std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void Scheduler::stopRoutines(const Component& owner) {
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
    bool anyRunning = std::any_of(routines_.begin(), routines_.end(), [](const auto& e) { return e->running; });
    if (!anyRunning) std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void Scheduler::endRoutines() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
}

} // namespace gw
