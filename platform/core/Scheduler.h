// The run's delayed calls (named operations due after a delay of scaled time)
// and resumable routines, and the frame steps that run them; the Context owns
// one and hands components' requests to it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Component;
class Log;
struct Time;

class Scheduler {
public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void invoke(Component& owner, const std::string& opName, float delay);
    void cancelInvoke(const Component& owner, const std::string& opName);
    bool isInvoking(const Component& owner, const std::string& opName) const;
    // Runs the calls that fell due, earliest first.
    void runInvokes();

    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    // Resumes every routine whose wait is over.
    void runRoutines();
    // Destroys every routine left, at the end of the run.
    void endRoutines();

private:
    struct Invocation {
        Ref<Component> target;
        std::string name;
        double due = 0;
        bool nextFrame = false;
        long scheduledFrame = 0;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        long suspendedFrame = 0;
        bool dead = false;
        bool running = false;
    };

    void afterResume(RoutineEntry& entry);
    bool waitOver(const RoutineEntry& entry) const;

    const Time& time_;
    Log& log_;
    std::vector<Invocation> invocations_;
    std::vector<Invocation> dueNow_; // fell due this frame, running in order
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
};

} // namespace gw
