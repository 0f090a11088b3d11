// Moves its object along a path of waypoints (local positions, in the
// parent's space) over `duration` seconds of scaled time, at an even speed
// along the path, with an easing on the overall progress. The path starts
// where the object is when play() is called. Scene data:
//   { "type": "PathAnimation", "waypoints": [[0, 0, 4], [3, 0, 4]], "duration": 2, "ease": "InOutSine" }
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace gw {

template <>
struct EnumNames<Ease> {
    // clang-format off
    static constexpr const char* names[] = {
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InExpo", "OutExpo", "InOutExpo",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    // clang-format on
};

class PathAnimation : public Component {
public:
    std::vector<Vec3> waypoints;
    float duration = 1;
    Ease ease = Ease::Linear;
    bool autoPlay = false; // play on the first frame
    EventList onComplete;  // fired when the object reaches the last waypoint

    // Starts the path from the object's current position; does nothing while
    // the path is already playing.
    void play();
    // Stops where the object is, without onComplete.
    void stop();
    bool isPlaying() const { return running_.isActive(); }

    void start() override;

    static void describe(Describe<PathAnimation>& d);

private:
    Tween running_;
};

// The point at `progress` (0..1) of the way along the polyline `points`,
// measured by length.
Vec3 pointAlong(const std::vector<Vec3>& points, float progress);

} // namespace gw
