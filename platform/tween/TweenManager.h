// The per-run tween manager (a Context service) and the record it keeps for
// each tween. Tween.h is the interface game code uses; this is its engine side.
#pragma once

#include "platform/tween/Tween.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace gw {

class Log;

// One tween: its timing, how it reads and writes its value, and the weak
// references whose loss drops it.
struct TweenState {
    // What every frame reads comes first, so that a frame over many tweens
    // touches few cache lines of each.
    bool over = false;    // completed, killed or dropped
    bool started = false; // delay over, start value captured
    bool unscaled = false;
    // The owner is `object` or one of its components: it goes no later than
    // the object, so its own reference tells for both.
    bool ownerInObject = false;
    Ease ease = Ease::Linear;
    long createdFrame = 0;
    double duration = 0, delay = 0;
    double elapsed = 0;              // time advanced so far, delay included
    std::shared_ptr<Object*> owner;  // the animated object or component; gone -> dropped
    std::shared_ptr<Object*> object; // the scene object it belongs to (for killAll)
    std::shared_ptr<Object*> link;   // optional second owner (setLink)

    // The common kinds (positions, alphas, fills) keep their value here
    // instead of behind the functions below: up to four numbers, read from
    // and written to `target` by plain functions, eased from `from` to `to`.
    struct Channel {
        void* target = nullptr;
        int size = 0;
        void (*read)(void* target, float* out) = nullptr;
        void (*write)(void* target, const float* value) = nullptr;
        float from[4] = {}, to[4] = {};
    };
    Channel channel;

    std::function<void()> begin;      // captures the start value
    std::function<void(float)> apply; // writes the value at an eased progress
    std::function<void()> finish;     // writes the exact target
    std::function<void()> onComplete;
    Log* log = nullptr;

    bool targetAlive() const;
    // `seconds` when it is a usable duration or delay; otherwise 0, with an error line.
    static double checkedTime(Log* log, double seconds, const char* what);
    // Advances by `dt` seconds: delay, then start, then eased value, then completion.
    void advance(double dt);
    // Ends on the exact target and runs the completion callback (once).
    void complete();
};

class TweenManager {
public:
    explicit TweenManager(Context& ctx);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Takes a new tween; it starts advancing on the first frame after this one.
    Tween add(std::shared_ptr<TweenState> state);
    // The per-frame work, run in the late-update phase of every frame.
    void update();
    // Kills every tween whose owner or scene object is `owner`; returns how many.
    int killAll(const Object& owner, bool complete);
    // Tweens still to run (not completed, killed or dropped).
    std::size_t activeCount() const;

private:
    Context& ctx_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

} // namespace gw
