// Resumable routines: C++20 coroutines that a component starts and the frame
// loop resumes. A routine waits with
//   co_await waitSeconds(0.5);         // scaled time: does not advance at time scale 0
//   co_await waitSecondsRealtime(1);   // unscaled time
//   co_await nextFrame();
//   co_await waitUntil([r = request.get()] { return r->isDone(); });
// Member coroutines capture `this`; pass other arguments by value, never by reference.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace gw {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, ScaledSeconds, RealSeconds, Until } kind = Kind::None;
    double seconds = 0;  // for the two time waits: duration, turned into a deadline on suspension
    double deadline = 0; // absolute time (scaled or real) at which the wait ends
    std::unique_ptr<std::function<bool()>> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the routine runner.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// The awaitable every wait is made of: it hands the wait to the promise.
// It is trivially destructible on purpose: g++ 12 may destroy the temporaries
// of `co_await waitUntil(...)` twice, which must then do nothing. The
// condition of waitUntil travels as an owning raw pointer that the promise
// takes over on suspension.
struct RoutineAwait {
    RoutineWait::Kind kind = RoutineWait::Kind::Frame;
    double seconds = 0;
    std::function<bool()>* until = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        RoutineWait& w = h.promise().wait;
        w.kind = kind;
        w.seconds = seconds;
        w.deadline = 0;
        w.until.reset(until);
        until = nullptr; // the promise owns it now
    }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<RoutineAwait>);

inline RoutineAwait nextFrame() { return {RoutineWait::Kind::Frame, 0, nullptr}; }
inline RoutineAwait waitSeconds(double seconds) { return {RoutineWait::Kind::ScaledSeconds, seconds, nullptr}; }
inline RoutineAwait waitSecondsRealtime(double seconds) { return {RoutineWait::Kind::RealSeconds, seconds, nullptr}; }
// The condition must be trivially destructible (capture pointers or plain
// values, e.g. [r = request.get()]): g++ 12 destroys the temporaries of a
// co_await expression twice, and a capture that owns something (a shared_ptr)
// would be released twice. What the condition points at lives in the routine's
// own frame, so a pointer to it stays valid for the whole wait.
template <class Condition>
RoutineAwait waitUntil(Condition&& condition) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<Condition>>,
                  "waitUntil: capture pointers or plain values, not owners (see Routine.h)");
    return {RoutineWait::Kind::Until, 0, new std::function<bool()>(std::forward<Condition>(condition))};
}

} // namespace gw
