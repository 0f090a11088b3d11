// The per-run tween manager (a Context service) and the pool of tween records
// it keeps. Tween.h is the interface game code uses; this is its engine side.
#pragma once

#include "platform/core/ServiceTier.h"
#include "platform/tween/Tween.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gw {

class Log;

// The values a channel tween animates at their address: one number, one held
// to 0..1 as it is written (alphas, fills), two or three (positions).
enum class TweenValue : std::uint8_t { None, Number, Unit, Vec2, Vec3 };

// A new tween as its kind describes it, before the manager takes it.
struct TweenSetup {
    std::shared_ptr<Object*> owner;  // the animated object or component; gone -> dropped
    std::shared_ptr<Object*> object; // the scene object it belongs to (for killAll)
    // The owner is `object` or one of its components: it goes no later than
    // the object, so its own reference tells for both.
    bool ownerInObject = false;
    double duration = 0;

    // The common kinds (positions, alphas, fills) keep their value in the
    // pool instead of behind the functions below: up to three numbers at
    // `field` (the animated value itself), eased from the start value to `to`.
    void* field = nullptr;
    TweenValue value = TweenValue::None;
    float to[3] = {};

    std::function<void()> begin;      // captures the start value
    std::function<void(float)> apply; // writes the value at an eased progress
    std::function<void()> finish;     // writes the exact target
};

class TweenManager {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    explicit TweenManager(Context& ctx);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Takes a new tween; it starts advancing on the first frame after this one.
    Tween add(TweenSetup setup);
    // The per-frame work, run in the late-update phase of every frame.
    void update();
    // Kills every tween whose owner or scene object is `owner`; returns how many.
    int killAll(const Object& owner, bool complete);
    // Tweens still to run (not completed, killed or dropped).
    std::size_t activeCount() const;

private:
    friend class Tween;

    // What the frame reads of each tween, side by side in one array in the
    // order the tweens were started: the frame walks it front to back and
    // only leaves it for the owner's reference and the animated value.
    struct Running {
        double elapsed = 0; // time advanced so far, delay included
        double duration = 0, delay = 0;
        Object* const* owner = nullptr; // the owner's weak-reference cell (kept by `Slot`)
        void* field = nullptr;          // the channel's value, when it has one
        std::uint32_t slot = 0;
        std::uint8_t flags = 0;
        std::uint8_t ease = 0;
        TweenValue value = TweenValue::None;
        float from[3] = {}, to[3] = {};
    };
    enum : std::uint8_t {
        Over = 1,      // completed, killed or dropped
        Started = 2,   // delay over, start value captured
        Unscaled = 4,  // runs on unscaled time
        Checked = 8,   // has a scene object apart from its owner or a link: see `Slot`
        Functions = 16 // writes through `Slot::apply`
    };

    // The rest of a tween, in a slot that keeps its place while the tween
    // runs (the frame may run callbacks from here while tweens are added).
    // Handles name the slot and its generation, which changes when the slot
    // is freed, so a handle to an ended tween finds nothing.
    struct Slot {
        std::uint32_t generation = 0;
        std::uint32_t index = 0; // of the tween in `running_`
        bool ownerInObject = false;
        std::shared_ptr<Object*> owner, object;
        std::shared_ptr<Object*> link; // optional second owner (setLink)
        std::function<void()> begin;
        std::function<void(float)> apply;
        std::function<void()> finish;
        std::function<void()> onComplete;
    };
    // Slots come in chunks that double: the first holds 16 slots, the next 32,
    // and so on, so a run of a few tweens holds a few kilobytes and a run of
    // many allocates rarely (its large chunks lie apart from the objects).
    static constexpr std::size_t firstChunk = 16;
    static std::size_t chunkOf(std::size_t s) { return std::bit_width(s + firstChunk) - std::bit_width(firstChunk); }
    Slot& slot(std::uint32_t s) {
        const std::size_t c = chunkOf(s);
        return chunks_[c][s + firstChunk - (firstChunk << c)];
    }
    const Slot& slot(std::uint32_t s) const { return const_cast<TweenManager*>(this)->slot(s); }
    // The index in `running_` of the tween a handle names, or -1 once it ended.
    std::ptrdiff_t find(std::uint32_t s, std::uint32_t generation) const;
    bool alive(const Running& r) const;
    void advance(std::size_t i, double dt);
    void complete(std::size_t i);
    void compact();

    Context& ctx_;
    Log* log_;
    // Handles reach the manager through this cell, cleared when the run ends.
    std::shared_ptr<TweenManager*> self_;
    std::vector<Running> running_;
    // Tweens started during frame `freshFrame_` sit at the end of `running_`,
    // from `freshFrom_` on; they first advance on the next frame.
    long freshFrame_ = -1;
    std::size_t freshFrom_ = 0;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t slots_ = 0;
    std::vector<std::uint32_t> free_;
};

} // namespace gw
