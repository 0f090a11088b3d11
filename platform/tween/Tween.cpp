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

// A tween of one value at its address (`field`), kept in the pool (no
// function objects, no separate start value); the value is only touched while
// the owner's weak reference holds, which the manager checks first.
Tween channelTween(Context& ctx, const Object& owner, const GameObject& object, void* field, TweenValue value,
                   std::initializer_list<float> to, float duration) {
    auto s = newSetup(owner, object, duration);
    s.field = field;
    s.value = value;
    std::copy(to.begin(), to.end(), s.to);
    return run(ctx, std::move(s));
}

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
    return channelTween(o.context(), o, o, &target.localPosition, TweenValue::Vec3, {to.x, to.y, to.z}, duration);
}

Tween localMoveY(Transform& target, float y, float duration) {
    GameObject& o = target.gameObject();
    return channelTween(o.context(), o, o, &target.localPosition.y, TweenValue::Number, {y}, duration);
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
    return channelTween(target.ctx(), target, target.gameObject(), &target.color.a, TweenValue::Unit, {alpha},
                        duration);
}

Tween fade(CanvasGroup& target, float alpha, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.alpha, TweenValue::Unit, {alpha}, duration);
}

Tween fillAmount(Image& target, float to, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.fillAmount, TweenValue::Unit, {to},
                        duration);
}

Tween anchorPos(RectTransform& target, Vec2 to, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.anchoredPosition, TweenValue::Vec2,
                        {to.x, to.y}, duration);
}

Tween anchorPosY(RectTransform& target, float y, float duration) {
    return channelTween(target.ctx(), target, target.gameObject(), &target.anchoredPosition.y, TweenValue::Number, {y},
                        duration);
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
