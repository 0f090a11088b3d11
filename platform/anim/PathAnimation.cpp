// Path playback over a polyline, measured by length.
#include "platform/anim/PathAnimation.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <cmath>
#include <memory>

namespace gw {

namespace {
float distance(const Vec3& a, const Vec3& b) {
    Vec3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
} // namespace

// Adds up the whole length first, then spends the wanted share of it segment by segment. With
// (0,0,0), (0,0,4), (3,0,4) and progress 0.5, the total is 7 and `want` 3.5, so the first segment
// gives (0,0,3.5). No points give a zero vector.
Vec3 pointAlong(const std::vector<Vec3>& points, float progress) {
    if (points.empty()) return {};
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) total += distance(points[i - 1], points[i]);
    // A single point, or points that all coincide, leave no length to measure along.
    if (total <= 0) return points.back();
    float want = total * std::fmin(std::fmax(progress, 0.0f), 1.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        float len = distance(points[i - 1], points[i]);
        // `len > 0` matters when a waypoint repeats the start: at progress 0 both `want` and `len`
        // are 0, and the division would give NaN.
        if (want <= len && len > 0) return lerp(points[i - 1], points[i], want / len);
        want -= len;
    }
    // Rounding in the subtractions can leave `want` a hair above the last segment's length; the
    // path then ends exactly on its last point.
    return points.back();
}

void PathAnimation::play() {
    if (running_.isActive()) return;
    if (waypoints.empty()) {
        ctx().log().error("PathAnimation on " + gameObject().path() + ": no waypoints; nothing to play");
        return;
    }
    // The tween only lives while this component does, so its callbacks may
    // hold `this`. Eases that overshoot (back, elastic) hold at the path's ends.
    auto path = std::make_shared<std::vector<Vec3>>();
    Transform* t = &transform();
    // A copy, so changing `waypoints` during playback leaves the running path as it was. The two
    // callbacks below share `path`: the first fills it, the second reads it.
    std::vector<Vec3> points = waypoints;
    running_ = tween::custom(
                   ctx(), *this,
                   [path, t, points] {
                       *path = {t->localPosition};
                       path->insert(path->end(), points.begin(), points.end());
                   },
                   [path, t](float p) { t->localPosition = pointAlong(*path, p); }, duration)
                   .setEase(ease)
                   .onComplete([this] { onComplete.fire(); });
}

void PathAnimation::stop() { running_.kill(); }

void PathAnimation::start() {
    if (autoPlay) play();
}

void PathAnimation::describe(Describe<PathAnimation>& d) {
    d.purpose("Moves its object along `waypoints` (local positions) in `duration` seconds with the easing `ease`, from "
              "where the object is when it starts; fires `onComplete` at the end.")
        .reacts(Moment::FirstFrame, "plays when `autoPlay` is on.");
    d.field("waypoints", &PathAnimation::waypoints)
        .field("duration", &PathAnimation::duration)
        .field("ease", &PathAnimation::ease)
        .field("autoPlay", &PathAnimation::autoPlay)
        .field("onComplete", &PathAnimation::onComplete)
        .op("play", &PathAnimation::play)
        .op("stop", &PathAnimation::stop);
}

GW_COMPONENT(PathAnimation)

} // namespace gw
