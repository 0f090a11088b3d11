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

// `seconds` when it is a usable duration or delay; otherwise 0, with an error line.
double checkedTime(Log* log, double seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return writtenSeconds(seconds);
    if (log) log->error(std::string("tween ") + what + " " + std::to_string(seconds) + " is not a time; using 0");
    return 0;
}

// A channel's value, read at its address.
void readValue(TweenValue value, const void* field, float* out) {
    switch (value) {
    case TweenValue::None: return;
    case TweenValue::Number:
    case TweenValue::Unit: out[0] = *static_cast<const float*>(field); return;
    case TweenValue::Vec2: {
        const Vec2& v = *static_cast<const Vec2*>(field);
        out[0] = v.x, out[1] = v.y;
        return;
    }
    case TweenValue::Vec3: {
        const Vec3& v = *static_cast<const Vec3*>(field);
        out[0] = v.x, out[1] = v.y, out[2] = v.z;
        return;
    }
    }
}

// A channel's value, written at its address.
inline void writeValue(TweenValue value, void* field, const float* v) {
    switch (value) {
    case TweenValue::None: return;
    case TweenValue::Number: *static_cast<float*>(field) = v[0]; return;
    case TweenValue::Unit: *static_cast<float*>(field) = std::clamp(v[0], 0.0f, 1.0f); return;
    case TweenValue::Vec2: *static_cast<Vec2*>(field) = {v[0], v[1]}; return;
    case TweenValue::Vec3: *static_cast<Vec3*>(field) = {v[0], v[1], v[2]}; return;
    }
}

// A channel's value at an eased progress, written at its address.
inline void writeEased(TweenValue value, void* field, const float* from, const float* to, float eased) {
    switch (value) {
    case TweenValue::None: return;
    case TweenValue::Number: *static_cast<float*>(field) = lerp(from[0], to[0], eased); return;
    case TweenValue::Unit: *static_cast<float*>(field) = std::clamp(lerp(from[0], to[0], eased), 0.0f, 1.0f); return;
    case TweenValue::Vec2:
        *static_cast<Vec2*>(field) = {lerp(from[0], to[0], eased), lerp(from[1], to[1], eased)};
        return;
    case TweenValue::Vec3:
        *static_cast<Vec3*>(field) = {lerp(from[0], to[0], eased), lerp(from[1], to[1], eased),
                                      lerp(from[2], to[2], eased)};
        return;
    }
}

} // namespace

// ------------------------------------------------------------------ handles

Tween& Tween::setDelay(float seconds) {
    if (TweenManager* m = manager(); m) {
        const double checked = checkedTime(m->log_, seconds, "delay");
        if (auto i = m->find(slot_, generation_); i >= 0) m->running_[i].delay = checked;
    }
    return *this;
}

Tween& Tween::setEase(Ease kind) {
    if (TweenManager* m = manager(); m)
        if (auto i = m->find(slot_, generation_); i >= 0) m->running_[i].ease = static_cast<std::uint8_t>(kind);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (TweenManager* m = manager(); m)
        if (m->find(slot_, generation_) >= 0) m->slot(slot_).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (TweenManager* m = manager(); m)
        if (auto i = m->find(slot_, generation_); i >= 0) {
            auto& flags = m->running_[i].flags;
            flags =
                static_cast<std::uint8_t>(unscaled ? flags | TweenManager::Unscaled : flags & ~TweenManager::Unscaled);
        }
    return *this;
}

Tween& Tween::setLink(const Object& other) {
    if (TweenManager* m = manager(); m)
        if (auto i = m->find(slot_, generation_); i >= 0) {
            m->slot(slot_).link = other.handle();
            m->running_[i].flags |= TweenManager::Checked;
        }
    return *this;
}

void Tween::kill(bool complete) {
    TweenManager* m = manager();
    if (!m) return;
    auto i = m->find(slot_, generation_);
    if (i < 0) return;
    if (complete)
        m->complete(static_cast<std::size_t>(i));
    else
        m->running_[i].flags |= TweenManager::Over;
}

bool Tween::isActive() const {
    const TweenManager* m = manager();
    if (!m) return false;
    auto i = m->find(slot_, generation_);
    return i >= 0 && !(m->running_[i].flags & TweenManager::Over) && m->alive(m->running_[i]);
}

// ------------------------------------------------------------------ manager

TweenManager::TweenManager(Context& ctx) : ctx_(ctx), log_(&ctx.log()), self_(std::make_shared<TweenManager*>(this)) {
    ctx.onFrame(FramePhase::LateUpdate, [this] { update(); });
}

// Handles kept past the run find no manager and are inert.
TweenManager::~TweenManager() { *self_ = nullptr; }

std::ptrdiff_t TweenManager::find(std::uint32_t s, std::uint32_t generation) const {
    if (s >= slots_) return -1;
    const Slot& k = slot(s);
    return k.generation == generation ? static_cast<std::ptrdiff_t>(k.index) : -1;
}

// The owner's reference holds, and the scene object's and the link's when the
// tween has them.
bool TweenManager::alive(const Running& r) const {
    if (!*r.owner) return false;
    if (!(r.flags & Checked)) return true;
    const Slot& k = slot(r.slot);
    return (k.ownerInObject || !k.object || *k.object) && (!k.link || *k.link);
}

Tween TweenManager::add(TweenSetup setup) {
    std::uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
    } else {
        if (chunkOf(slots_) == chunks_.size())
            chunks_.push_back(std::make_unique<Slot[]>(firstChunk << chunks_.size()));
        s = slots_++;
    }
    Slot& k = slot(s);
    k.index = static_cast<std::uint32_t>(running_.size());
    k.ownerInObject = setup.ownerInObject;
    k.owner = std::move(setup.owner);
    k.object = std::move(setup.object);
    k.begin = std::move(setup.begin);
    k.apply = std::move(setup.apply);
    k.finish = std::move(setup.finish);

    Running r;
    r.duration = checkedTime(log_, setup.duration, "duration");
    r.owner = k.owner.get();
    r.field = setup.field;
    r.slot = s;
    r.value = setup.value;
    std::copy(setup.to, setup.to + 3, r.to);
    if (!k.ownerInObject && k.object) r.flags |= Checked;
    if (k.apply) r.flags |= Functions;

    const long frame = ctx_.time().frameCount;
    if (freshFrame_ != frame) freshFrame_ = frame, freshFrom_ = running_.size();
    running_.push_back(r);
    return Tween(self_, s, k.generation);
}

void TweenManager::advance(std::size_t i, double dt) {
    Running* r = &running_[i];
    if (!alive(*r)) {
        r->flags |= Over;
        return;
    }
    r->elapsed += dt;
    if (!(r->flags & Started)) {
        if (r->elapsed + epsilon < r->delay) return;
        r->flags |= Started;
        Slot& k = slot(r->slot);
        readValue(r->value, r->field, r->from);
        if (k.begin) {
            const bool ok = guarded(log_, "start", k.begin);
            r = &running_[i]; // the callback may have started tweens, moving the array
            if (!ok) {
                r->flags |= Over;
                return;
            }
        }
    }
    const double run = r->elapsed - r->delay;
    if (r->duration <= 0 || run + epsilon >= r->duration) {
        complete(i);
        return;
    }
    const float eased = gw::ease(static_cast<Ease>(r->ease), static_cast<float>(run / r->duration));
    if (r->value != TweenValue::None) {
        writeEased(r->value, r->field, r->from, r->to, eased);
        return;
    }
    if (r->flags & Functions) {
        Slot& k = slot(r->slot);
        if (!guarded(log_, "update", [&] { k.apply(eased); })) running_[i].flags |= Over;
    }
}

void TweenManager::complete(std::size_t i) {
    Running* r = &running_[i];
    if (r->flags & Over) return;
    // Marked first: inside its own callback the tween is already inactive, and
    // killing it there does nothing.
    r->flags |= Over;
    if (!alive(*r)) return;
    // The slot keeps its place through the callbacks (slots are only freed by
    // the frame, after its walk); the array may move, so `r` is fetched again.
    Slot& k = slot(r->slot);
    if (!(r->flags & Started)) {
        r->flags |= Started;
        readValue(r->value, r->field, r->from);
        if (k.begin && !guarded(log_, "start", k.begin)) return;
        r = &running_[i];
    }
    writeValue(r->value, r->field, r->to);
    if (k.finish && !guarded(log_, "update", k.finish)) return;
    if (k.onComplete) guarded(log_, "completion callback", k.onComplete);
}

void TweenManager::update() {
    const Time& time = ctx_.time();
    // Tweens added while this runs (by completion callbacks) are appended past
    // `n`, and tweens added during this frame wait for the next one, so each
    // tween measures its time from the moment it was started, as delayed calls
    // and scaled waits do.
    const std::size_t n = running_.size();
    const std::size_t due = freshFrame_ == time.frameCount ? freshFrom_ : n;
    const double scaled = time.deltaTime, unscaled = time.unscaledDeltaTime;
    bool ended = false;
    // The records lie side by side; what each one checks and writes (its
    // owner's reference, its value) lies elsewhere: ask for those ahead, far
    // enough that a memory read (some 100 ns) is over by the time the walk
    // gets there at a few nanoseconds per tween.
    constexpr std::size_t ahead = 32;
    for (std::size_t i = 0; i < due; ++i) {
        if (i + ahead < due) {
            const Running& next = running_[i + ahead];
            __builtin_prefetch(next.owner);
            __builtin_prefetch(next.field, 1);
        }
        Running& r = running_[i];
        if (r.flags & Over) {
            ended = true;
            continue;
        }
        const double dt = r.flags & Unscaled ? unscaled : scaled;
        // Most tweens are a started channel of a live owner in mid-run: done
        // here, as `advance` would.
        if ((r.flags & (Started | Checked)) == Started && r.value != TweenValue::None && *r.owner) {
            r.elapsed += dt;
            const double run = r.elapsed - r.delay;
            if (r.duration > 0 && run + epsilon < r.duration) {
                const float eased = gw::ease(static_cast<Ease>(r.ease), static_cast<float>(run / r.duration));
                writeEased(r.value, r.field, r.from, r.to, eased);
                continue;
            }
            complete(i);
        } else {
            advance(i, dt);
        }
        ended |= (running_[i].flags & Over) != 0;
    }
    // Killed tweens are found over here too; one whose target went is over
    // once it is advanced.
    for (std::size_t i = due; i < n && !ended; ++i) ended = (running_[i].flags & Over) != 0;
    if (ended) compact();
}

// Drops the ended tweens from the array, keeping the order of the rest, and
// frees their slots.
void TweenManager::compact() {
    std::vector<std::uint32_t> freed;
    std::size_t kept = 0, fresh = 0;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].flags & Over) {
            freed.push_back(running_[i].slot);
            continue;
        }
        if (i < freshFrom_) ++fresh;
        if (kept != i) running_[kept] = running_[i];
        slot(running_[kept].slot).index = static_cast<std::uint32_t>(kept);
        ++kept;
    }
    running_.resize(kept);
    freshFrom_ = fresh;
    // The callbacks' captures go last, once the pool is in order again: their
    // destruction is game code and may start tweens.
    for (std::uint32_t s : freed) {
        Slot& k = slot(s);
        ++k.generation;
        Slot gone = std::move(k);
        k = Slot{};
        k.generation = gone.generation;
        free_.push_back(s);
    }
}

int TweenManager::killAll(const Object& owner, bool complete) {
    const Object* const target = &owner;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> doomed;
    for (const Running& r : running_) {
        if ((r.flags & Over) || !alive(r)) continue;
        const Slot& k = slot(r.slot);
        if (*r.owner == target || (k.object && *k.object == target)) doomed.emplace_back(r.slot, k.generation);
    }
    // Completing runs callbacks, which may start or kill tweens: work on the list.
    for (auto [s, generation] : doomed) {
        auto i = find(s, generation);
        if (i < 0) continue;
        if (complete)
            this->complete(static_cast<std::size_t>(i));
        else
            running_[i].flags |= Over;
    }
    return static_cast<int>(doomed.size());
}

std::size_t TweenManager::activeCount() const {
    return std::count_if(running_.begin(), running_.end(),
                         [this](const Running& r) { return !(r.flags & Over) && alive(r); });
}

} // namespace gw
