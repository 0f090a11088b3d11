// Keyframe clips as scene data: per track (the object itself or a descendant
// by path) keys of local position, local rotation (Euler degrees) and the
// active flag. Positions and rotations are interpolated linearly between keys;
// the active flag switches when the clip passes a key.
#pragma once

#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace gw {

struct Vec3Key {
    float time = 0; // seconds from the start of the clip
    Vec3 value;
    static void describe(Describe<Vec3Key>& d) { d.field("time", &Vec3Key::time).field("value", &Vec3Key::value); }
};

struct FlagKey {
    float time = 0;
    bool value = true;
    static void describe(Describe<FlagKey>& d) { d.field("time", &FlagKey::time).field("value", &FlagKey::value); }
};

struct AnimationTrack {
    std::string path; // "" the animated object itself, else "Child/Grandchild"
    std::vector<Vec3Key> position;
    std::vector<Vec3Key> rotation;
    std::vector<FlagKey> active;
    static void describe(Describe<AnimationTrack>& d) {
        d.field("path", &AnimationTrack::path)
            .field("position", &AnimationTrack::position)
            .field("rotation", &AnimationTrack::rotation)
            .field("active", &AnimationTrack::active);
    }
};

struct AnimationClip {
    std::string name;
    float length = 0; // 0: the time of the last key
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    float duration() const;

    static void describe(Describe<AnimationClip>& d) {
        d.field("name", &AnimationClip::name)
            .field("length", &AnimationClip::length)
            .field("loop", &AnimationClip::loop)
            .field("tracks", &AnimationClip::tracks);
    }
};

// The value of a key list at `time`: held before the first and after the last key.
Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time);

} // namespace gw
