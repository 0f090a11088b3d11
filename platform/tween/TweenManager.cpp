// Advances the run's tweens once per frame, on scaled or unscaled frame time.
#include "platform/tween/TweenManager.h"

#include "platform/core/Context.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace gw {
namespace {

// Same tolerance as the frame loop's timers: sixty frames of 1/60 s make one
// second even though the sum of the doubles falls a hair short.
constexpr double epsilon = 1e-9;

bool alive(const std::shared_ptr<Object*>& cell) { return !cell || *cell; }

// Tween callbacks are game code: a failure is logged and ends the tween, it
// never unwinds into the frame loop.
template <class F>
bool guarded(Log* log, const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        if (log) log->error(std::string("tween ") + what + " failed: " + e.what());
    } catch (...) {
        if (log) log->error(std::string("tween ") + what + " failed");
    }
    return false;
}

} // namespace

bool TweenState::targetAlive() const { return owner && *owner && (ownerInObject || alive(object)) && alive(link); }

double TweenState::checkedTime(Log* log, double seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return writtenSeconds(seconds);
    if (log) log->error(std::string("tween ") + what + " " + std::to_string(seconds) + " is not a time; using 0");
    return 0;
}

void TweenState::advance(double dt) {
    if (over) return;
    if (!targetAlive()) {
        over = true;
        return;
    }
    elapsed += dt;
    if (!started) {
        if (elapsed + epsilon < delay) return;
        started = true;
        if (channel.read) channel.read(channel.target, channel.from);
        if (begin && !guarded(log, "start", begin)) {
            over = true;
            return;
        }
    }
    const double run = elapsed - delay;
    if (duration <= 0 || run + epsilon >= duration) {
        complete();
        return;
    }
    const float eased = gw::ease(ease, static_cast<float>(run / duration));
    if (channel.write) {
        float value[4];
        for (int i = 0; i < channel.size; ++i) value[i] = lerp(channel.from[i], channel.to[i], eased);
        channel.write(channel.target, value);
        return;
    }
    if (apply && !guarded(log, "update", [&] { apply(eased); })) over = true;
}

void TweenState::complete() {
    if (over) return;
    // Marked first: inside its own callback the tween is already inactive, and
    // killing it there does nothing.
    over = true;
    if (!targetAlive()) return;
    if (!started) {
        started = true;
        if (channel.read) channel.read(channel.target, channel.from);
        if (begin && !guarded(log, "start", begin)) return;
    }
    if (channel.write) channel.write(channel.target, channel.to);
    if (finish && !guarded(log, "update", finish)) return;
    if (onComplete) guarded(log, "completion callback", onComplete);
}

TweenManager::TweenManager(Context& ctx) : ctx_(ctx) {
    ctx.onFrame(FramePhase::LateUpdate, [this] { update(); });
}

Tween TweenManager::add(std::shared_ptr<TweenState> state) {
    state->log = &ctx_.log();
    state->duration = TweenState::checkedTime(state->log, state->duration, "duration");
    state->delay = TweenState::checkedTime(state->log, state->delay, "delay");
    state->createdFrame = ctx_.time().frameCount;
    tweens_.push_back(state);
    return Tween(std::move(state));
}

void TweenManager::update() {
    const Time& time = ctx_.time();
    // Tweens added while this runs (by completion callbacks) are appended past
    // `n`, and tweens added during this frame wait for the next one, so each
    // tween measures its time from the moment it was started, as delayed calls
    // and scaled waits do.
    // Each state stays alive through its callbacks: only this function takes
    // states out of the list, after the loop (tweens added meanwhile may move
    // the list's entries, never the states).
    const std::size_t n = tweens_.size();
    std::size_t ended = 0;
    // The states and what they check lie apart on the heap: ask for them a few
    // tweens ahead, so a frame over many tweens waits on memory less often.
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + ahead < n) __builtin_prefetch(tweens_[i + ahead].get());
        if (i + ahead / 2 < n) {
            const TweenState* next = tweens_[i + ahead / 2].get();
            if (next->owner) __builtin_prefetch(next->owner.get());
            __builtin_prefetch(next->channel.target);
        }
        TweenState* s = tweens_[i].get();
        if (!s->over && s->createdFrame < time.frameCount)
            s->advance(s->unscaled ? time.unscaledDeltaTime : time.deltaTime);
        ended += s->over;
    }
    // The list is compacted when tweens ended (a killed tween is found over
    // here too); one whose target went is over once it is advanced.
    if (ended) std::erase_if(tweens_, [](const auto& s) { return s->over; });
}

int TweenManager::killAll(const Object& owner, bool complete) {
    const Object* const target = &owner;
    std::vector<std::shared_ptr<TweenState>> doomed;
    for (auto& s : tweens_)
        if (!s->over && s->targetAlive() && (*s->owner == target || (s->object && *s->object == target)))
            doomed.push_back(s);
    // Completing runs callbacks, which may start or kill tweens: work on a copy.
    for (auto& s : doomed) {
        if (complete)
            s->complete();
        else
            s->over = true;
    }
    return static_cast<int>(doomed.size());
}

std::size_t TweenManager::activeCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->over && s->targetAlive(); });
}

} // namespace gw
