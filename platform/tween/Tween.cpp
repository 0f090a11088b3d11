// Tween handles and the tween kinds: transforms, images, canvas groups,
// layout rectangles, texts and custom values.
#include "platform/tween/Tween.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TextReveal.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace gw {

// ------------------------------------------------------------------ handles

Tween& Tween::setDelay(float seconds) {
    if (state_) state_->delay = TweenState::checkedTime(state_->log, seconds, "delay");
    return *this;
}

Tween& Tween::setEase(Ease kind) {
    if (state_) state_->ease = kind;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (state_) state_->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (state_) state_->unscaled = unscaled;
    return *this;
}

Tween& Tween::setLink(const Object& other) {
    if (state_) state_->link = other.handle();
    return *this;
}

void Tween::kill(bool complete) {
    if (!state_) return;
    if (complete)
        state_->complete();
    else
        state_->over = true;
}

bool Tween::isActive() const { return state_ && !state_->over && state_->targetAlive(); }

// -------------------------------------------------------------------- kinds

namespace {

std::shared_ptr<TweenState> newState(const Object& owner, const GameObject& object, float duration) {
    auto s = std::make_shared<TweenState>();
    s->owner = owner.handle();
    s->object = object.handle();
    s->ownerInObject = true; // the object itself or a component of it
    s->duration = duration;
    return s;
}

Tween run(Context& ctx, std::shared_ptr<TweenState> s) { return ctx.get<TweenManager>().add(std::move(s)); }

// A tween of up to four numbers of `target`, kept in the state itself (no
// function objects, no separate start value): `read` and `write` are plain
// functions, and the target is only touched while the owner's weak reference
// holds, which the state checks before every call.
template <class T>
Tween channelTween(Context& ctx, const Object& owner, const GameObject& object, T* target,
                   std::initializer_list<float> to, float duration, void (*read)(void*, float*),
                   void (*write)(void*, const float*)) {
    auto s = newState(owner, object, duration);
    s->channel.target = target;
    s->channel.size = static_cast<int>(to.size());
    s->channel.read = read;
    s->channel.write = write;
    std::copy(to.begin(), to.end(), s->channel.to);
    return run(ctx, std::move(s));
}

template <class T>
T& as(void* target) {
    return *static_cast<T*>(target);
}

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The turn from `from` to `to` the short way, in (-180, 180].
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

} // namespace

namespace tween {

Tween localMove(Transform& target, Vec3 to, float duration) {
    GameObject& o = target.gameObject();
    return channelTween(
        o.context(), o, o, &target, {to.x, to.y, to.z}, duration,
        [](void* t, float* out) {
            const Vec3& p = as<Transform>(t).localPosition;
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
        },
        [](void* t, const float* v) {
            as<Transform>(t).localPosition = {v[0], v[1], v[2]};
        });
}

Tween localMoveY(Transform& target, float y, float duration) {
    GameObject& o = target.gameObject();
    return channelTween(
        o.context(), o, o, &target, {y}, duration,
        [](void* t, float* out) { out[0] = as<Transform>(t).localPosition.y; },
        [](void* t, const float* v) { as<Transform>(t).localPosition.y = v[0]; });
}

Tween localRotate(Transform& target, Vec3 eulerTo, float duration) {
    Transform* t = &target;
    GameObject& o = target.gameObject();
    auto s = newState(o, o, duration);
    // Each axis turns by its own shortest turn; the end is the target exactly
    // as given (not the start plus the turns, which may differ by whole turns).
    auto from = std::make_shared<Vec3>();
    auto turn = std::make_shared<Vec3>();
    s->begin = [t, from, turn, eulerTo] {
        *from = t->localEulerAngles;
        *turn = {shortestTurn(from->x, eulerTo.x), shortestTurn(from->y, eulerTo.y), shortestTurn(from->z, eulerTo.z)};
    };
    s->apply = [t, from, turn](float p) { t->localEulerAngles = *from + *turn * p; };
    s->finish = [t, eulerTo] { t->localEulerAngles = eulerTo; };
    return run(o.context(), std::move(s));
}

Tween fade(Image& target, float alpha, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target, {alpha}, duration,
        [](void* t, float* out) { out[0] = as<Image>(t).color.a; },
        [](void* t, const float* v) { as<Image>(t).color.a = unit(v[0]); });
}

Tween fade(CanvasGroup& target, float alpha, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target, {alpha}, duration,
        [](void* t, float* out) { out[0] = as<CanvasGroup>(t).alpha; },
        [](void* t, const float* v) { as<CanvasGroup>(t).alpha = unit(v[0]); });
}

Tween fillAmount(Image& target, float to, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target, {to}, duration,
        [](void* t, float* out) { out[0] = as<Image>(t).fillAmount; },
        [](void* t, const float* v) { as<Image>(t).fillAmount = unit(v[0]); });
}

Tween anchorPos(RectTransform& target, Vec2 to, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target, {to.x, to.y}, duration,
        [](void* t, float* out) {
            const Vec2& p = as<RectTransform>(t).anchoredPosition;
            out[0] = p.x, out[1] = p.y;
        },
        [](void* t, const float* v) {
            as<RectTransform>(t).anchoredPosition = {v[0], v[1]};
        });
}

Tween anchorPosY(RectTransform& target, float y, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target, {y}, duration,
        [](void* t, float* out) { out[0] = as<RectTransform>(t).anchoredPosition.y; },
        [](void* t, const float* v) { as<RectTransform>(t).anchoredPosition.y = v[0]; });
}

Tween text(Text& target, std::string to, float duration) {
    Text* t = &target;
    auto s = newState(target, target.gameObject(), duration);
    auto full = std::make_shared<const std::string>(std::move(to));
    s->apply = [t, full](float p) { t->text = revealText(*full, p); };
    s->finish = [t, full] { t->text = *full; };
    return run(target.ctx(), std::move(s));
}

Tween custom(Context& ctx, const Object& owner, std::function<void()> begin, std::function<void(float)> apply,
             float duration) {
    auto s = std::make_shared<TweenState>();
    s->owner = owner.handle();
    if (auto* c = dynamic_cast<const Component*>(&owner)) s->object = c->gameObject().handle(), s->ownerInObject = true;
    s->duration = duration;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    if (s->apply) s->finish = [apply = s->apply] { apply(1.0f); };
    return run(ctx, std::move(s));
}

int killAll(Context& ctx, const Object& owner, bool complete) {
    auto* manager = ctx.find<TweenManager>();
    return manager ? manager->killAll(owner, complete) : 0;
}

} // namespace tween
} // namespace gw
