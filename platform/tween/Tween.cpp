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
// The handle's work is the manager's (TweenManager.cpp): it knows the pool.

// -------------------------------------------------------------------- kinds

namespace {

TweenSetup newSetup(const Object& owner, const GameObject& object, float duration) {
    TweenSetup s;
    s.owner = owner.handle();
    s.object = object.handle();
    s.ownerInObject = true; // the object itself or a component of it
    s.duration = duration;
    return s;
}

Tween run(Context& ctx, TweenSetup s) { return ctx.get<TweenManager>().add(std::move(s)); }

// A tween of up to four numbers of one value (`field`), kept in the pool (no
// function objects, no separate start value): `read` and `write` are plain
// functions, and the value is only touched while the owner's weak reference
// holds, which the manager checks before every call.
template <class T>
Tween channelTween(Context& ctx, const Object& owner, const GameObject& object, T* field,
                   std::initializer_list<float> to, float duration, void (*read)(void*, float*),
                   void (*write)(void*, const float*)) {
    auto s = newSetup(owner, object, duration);
    s.field = field;
    s.size = static_cast<int>(to.size());
    s.read = read;
    s.write = write;
    std::copy(to.begin(), to.end(), s.to);
    return run(ctx, std::move(s));
}

template <class T>
T& as(void* target) {
    return *static_cast<T*>(target);
}

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Alphas and fills: one number, held to 0..1 as it is written.
void readUnit(void* f, float* out) { out[0] = as<float>(f); }
void writeUnit(void* f, const float* v) { as<float>(f) = unit(v[0]); }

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
        o.context(), o, o, &target.localPosition, {to.x, to.y, to.z}, duration,
        [](void* f, float* out) {
            const Vec3& p = as<Vec3>(f);
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
        },
        [](void* f, const float* v) {
            as<Vec3>(f) = {v[0], v[1], v[2]};
        });
}

Tween localMoveY(Transform& target, float y, float duration) {
    GameObject& o = target.gameObject();
    return channelTween(
        o.context(), o, o, &target.localPosition.y, {y}, duration, [](void* f, float* out) { out[0] = as<float>(f); },
        [](void* f, const float* v) { as<float>(f) = v[0]; });
}

Tween localRotate(Transform& target, Vec3 eulerTo, float duration) {
    Transform* t = &target;
    GameObject& o = target.gameObject();
    auto s = newSetup(o, o, duration);
    // Each axis turns by its own shortest turn; the end is the target exactly
    // as given (not the start plus the turns, which may differ by whole turns).
    auto from = std::make_shared<Vec3>();
    auto turn = std::make_shared<Vec3>();
    s.begin = [t, from, turn, eulerTo] {
        *from = t->localEulerAngles;
        *turn = {shortestTurn(from->x, eulerTo.x), shortestTurn(from->y, eulerTo.y), shortestTurn(from->z, eulerTo.z)};
    };
    s.apply = [t, from, turn](float p) { t->localEulerAngles = *from + *turn * p; };
    s.finish = [t, eulerTo] { t->localEulerAngles = eulerTo; };
    return run(o.context(), std::move(s));
}

Tween fade(Image& target, float alpha, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.color.a, {alpha}, duration, readUnit,
                        writeUnit);
}

Tween fade(CanvasGroup& target, float alpha, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.alpha, {alpha}, duration, readUnit,
                        writeUnit);
}

Tween fillAmount(Image& target, float to, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.fillAmount, {to}, duration, readUnit,
                        writeUnit);
}

Tween anchorPos(RectTransform& target, Vec2 to, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target.anchoredPosition, {to.x, to.y}, duration,
        [](void* f, float* out) {
            const Vec2& p = as<Vec2>(f);
            out[0] = p.x, out[1] = p.y;
        },
        [](void* f, const float* v) {
            as<Vec2>(f) = {v[0], v[1]};
        });
}

Tween anchorPosY(RectTransform& target, float y, float duration) {
    return channelTween(
        target.ctx(), target, target.gameObject(), &target.anchoredPosition.y, {y}, duration,
        [](void* f, float* out) { out[0] = as<float>(f); }, [](void* f, const float* v) { as<float>(f) = v[0]; });
}

Tween text(Text& target, std::string to, float duration) {
    Text* t = &target;
    auto s = newSetup(target, target.gameObject(), duration);
    auto full = std::make_shared<const std::string>(std::move(to));
    s.apply = [t, full](float p) { t->text = revealText(*full, p); };
    s.finish = [t, full] { t->text = *full; };
    return run(target.ctx(), std::move(s));
}

Tween custom(Context& ctx, const Object& owner, std::function<void()> begin, std::function<void(float)> apply,
             float duration) {
    TweenSetup s;
    s.owner = owner.handle();
    if (auto* c = dynamic_cast<const Component*>(&owner)) s.object = c->gameObject().handle(), s.ownerInObject = true;
    s.duration = duration;
    s.begin = std::move(begin);
    s.apply = std::move(apply);
    if (s.apply) s.finish = [apply = s.apply] { apply(1.0f); };
    return run(ctx, std::move(s));
}

int killAll(Context& ctx, const Object& owner, bool complete) {
    auto* manager = ctx.find<TweenManager>();
    return manager ? manager->killAll(owner, complete) : 0;
}

} // namespace tween
} // namespace gw
