// Value tweens: animate one value (a local position or rotation, an image's
// alpha or fill amount, an anchored position, a revealed text) to a target
// over a duration. Defaults: scaled time (so time scale 0 freezes them),
// linear easing, no delay. A tween captures its start value when it starts
// (after its delay), ends exactly on its target, then runs its completion
// callback, which may start the next tween. A tween whose target is destroyed
// is dropped silently.
//
// Timing. The run's TweenManager advances every tween once per frame, in the
// late-update phase, by the frame's scaled (or unscaled) time. A tween counts
// its time from the moment it is started, like delayed calls and scaled waits:
// it first advances on the frame after the one that started it, so a tween
// started from a completion callback does not also advance in the frame that
// ran the callback, and a chain of four 1 s tweens ends 4 s after the first
// started. A duration of 0 (with no delay) puts the value on its target on the
// next frame even at time scale 0: a progress bar set in 0 s moves while the
// game is paused. A delay does not pass at time scale 0 on scaled time.
// Tweens keep running while their object is inactive; only destruction (of
// the target, or of a linked object) drops them.
//
//   tween::localMove(shovel->transform(), {0.672f, -0.325f, 0.407f}, speed)
//       .onComplete([this] { step3(); });
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gw {

class Context;
class Object;
class Transform;
class Image;
class RectTransform;
class Text;
class CanvasGroup;

// One family of curves per line.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// Eased progress for t in [0, 1]: exactly 0 at 0 and 1 at 1 for every curve;
// t outside is held to the ends. The back and elastic curves overshoot.
float ease(Ease kind, float t);

class TweenManager;

// A handle to a running tween. Copies refer to the same tween; a handle to a
// finished or killed tween, or to one of a run that has ended, is inert.
class Tween {
public:
    Tween() = default;

    Tween& setDelay(float seconds);
    Tween& setEase(Ease kind);
    Tween& onComplete(std::function<void()> callback);
    // Runs on unscaled time (keeps going at time scale 0).
    Tween& setUnscaled(bool unscaled = true);
    // Also drops the tween (silently, no callback) when `other` is destroyed:
    // link it to the component whose callback it runs when that component can
    // go before the animated object does.
    Tween& setLink(const Object& other);

    void kill(bool complete = false);
    bool isActive() const;

private:
    friend class TweenManager;
    Tween(std::shared_ptr<TweenManager*> manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(std::move(manager)), slot_(slot), generation_(generation) {}
    TweenManager* manager() const { return manager_ ? *manager_ : nullptr; }

    std::shared_ptr<TweenManager*> manager_; // cleared when the run's manager goes
    std::uint32_t slot_ = 0, generation_ = 0;
};

namespace tween {

Tween localMove(Transform& target, Vec3 to, float duration);
// Only the local y coordinate; x and z stay free for other code.
Tween localMoveY(Transform& target, float y, float duration);
// Euler degrees, each axis turned the shortest way (never more than half a turn).
Tween localRotate(Transform& target, Vec3 eulerTo, float duration);
Tween fade(Image& target, float alpha, float duration);
Tween fade(CanvasGroup& target, float alpha, float duration);
Tween fillAmount(Image& target, float to, float duration);
Tween anchorPos(RectTransform& target, Vec2 to, float duration);
// Only the vertical anchored position.
Tween anchorPosY(RectTransform& target, float y, float duration);
// Reveals `to` character by character; rich-text tags ("<b>", "</color>") are
// never cut and appear whole as the reveal reaches them.
Tween text(Text& target, std::string to, float duration);
// A general tween of any value: `apply` gets the eased progress 0..1 every
// update; `begin` runs once when the tween starts (after its delay) to capture
// start values. `owner` is the object whose destruction drops the tween.
Tween custom(Context& ctx, const Object& owner, std::function<void()> begin, std::function<void(float)> apply,
             float duration);

// Kills every tween of `owner` (a GameObject, a component or a transform's object).
int killAll(Context& ctx, const Object& owner, bool complete = false);

} // namespace tween
} // namespace gw
