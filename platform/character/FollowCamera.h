// The third-person camera: follows its target from behind and above,
// smoothed; it rises over a wall that comes between and shows what still
// stands between see-through, so the target stays in view; for a while it can
// frame an event beside the target; or it holds a fixed view (menus, the
// level-complete view).
// It only drives its own object's transform; a renderer's camera on the same
// object sees through it.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <cmath>
#include <vector>

namespace gw {

class FollowCamera : public Component {
public:
    Ref<GameObject> target;  // the character
    float distance = 4.5f;   // metres from the point looked at
    float pitch = 25.0f;     // degrees looking down
    float lookHeight = 1.4f; // the point looked at, above the target's origin
    float smoothing = 6.0f;  // how fast it catches up, per second
    float followTurn = 0;    // degrees per second it turns to stay behind the target's facing; 0: keeps its yaw
    float radius = 0.25f;    // kept free of geometry around the camera
    float riseLimit = 80;    // degrees of pitch it may rise to over what stands between
    float seeThrough = 0.3f; // opacity of what still stands between (1: left as it is)
    float frameTime = 5;     // seconds an event named by `frame` stays in view
    bool fixedView = false;  // hold fixedPosition and fixedAngles instead of following
    Vec3 fixedPosition;
    Vec3 fixedAngles;

    void start() override;
    void update() override;

    // Switches between the fixed view and following (an event list's call).
    void setFixed(bool fixed);
    // Jumps to where it would settle, without smoothing (after a teleport).
    void snap();
    // Keeps `event` (the excavator coming over, the roof being lifted) in view
    // beside the target for `frameTime` seconds, moving back as far as needed.
    void frame(GameObject* event);

    void onDisable() override;

    float yaw() const { return yaw_; }

    static void describe(Describe<FollowCamera>& d);

private:
    void follow(float dt, bool immediate);
    // The pitch at which the view of `focus` from `far` away is clear of solid shapes.
    float clearPitch(const Vec3& focus, float far, float from);
    // Fades the meshes on the segments from the camera to what it shows.
    void fadeBetween(const Vec3& eye, const std::vector<Vec3>& shown, float dt, bool immediate);
    void restoreFaded();

    struct Faded {
        Ref<Component> renderer; // a MeshRenderer
        MaterialRef original;
        MaterialRef shown; // the see-through copy it draws with now
        float amount = 0;  // 0: as it is, 1: fully see-through
        bool between = false;
    };

    float yaw_ = 0;
    float pitchNow_ = 0; // the pitch followed now, risen over what stands between
    Vec3 lastFocus_{NAN, NAN, NAN};
    bool placed_ = false;
    Ref<GameObject> framed_;
    double framedUntil_ = 0;
    float framing_ = 0; // 0: following the target alone, 1: framing the event too
    std::vector<Faded> faded_;
};

} // namespace gw
