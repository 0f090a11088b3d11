// Plays named keyframe clips on an object and its descendants, one at a time,
// on scaled time (a time scale of 0 holds the clip). Scene data:
//   { "type": "Animation", "clip": "Idle", "playAutomatically": true,
//     "clips": [ { "name": "Open", "tracks": [ { "path": "Lid",
//         "rotation": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [-80, 0, 0] } ] } ] } ] }
#pragma once

#include "platform/anim/AnimationClip.h"

#include <string>
#include <vector>

namespace gw {

class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string clip;              // the default clip
    bool playAutomatically = true; // play `clip` whenever the component is enabled

    // Plays the clip of that name from its start, replacing the one playing.
    // An unknown name is an error line; what played goes on.
    void Play(std::string name);
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    // The clip playing, or "" when none.
    std::string playingClip() const;

    void onEnable() override;
    void update() override;

    static void describe(Describe<Animation>& d);

private:
    // The object each track of the playing clip drives, by track index.
    struct Target {
        Ref<GameObject> object;
        std::size_t track = 0;
    };
    void sample(float from, float to);

    int playing_ = -1; // index into clips
    float time_ = 0;
    std::vector<Target> targets_;
};

} // namespace gw
