// Resumable routines: C++20 coroutines that a component starts and the frame
// loop resumes. A routine waits with
//   co_await waitSeconds(0.5);         // scaled time: does not advance at time scale 0
//   co_await waitSecondsRealtime(1);   // unscaled time
//   co_await nextFrame();
//   co_await waitUntil([&] { return request->isDone(); });
// Member coroutines capture `this`; pass other arguments by value, never by reference.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace gw {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, ScaledSeconds, RealSeconds, Until } kind = Kind::None;
    double seconds = 0;    // for the two time waits: duration, turned into a deadline on suspension
    double deadline = 0;   // absolute time (scaled or real) at which the wait ends
    std::function<bool()> until;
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

// The awaitable every wait is made of: it records the wait in the promise.
struct RoutineAwait {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwait nextFrame() { return {{RoutineWait::Kind::Frame, 0, 0, {}}}; }
inline RoutineAwait waitSeconds(double seconds) { return {{RoutineWait::Kind::ScaledSeconds, seconds, 0, {}}}; }
inline RoutineAwait waitSecondsRealtime(double seconds) { return {{RoutineWait::Kind::RealSeconds, seconds, 0, {}}}; }
inline RoutineAwait waitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0, 0, std::move(condition)}};
}

} // namespace gw
