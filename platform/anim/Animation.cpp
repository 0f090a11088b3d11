// Clip playback: sampling keys each frame, switching active flags as keys pass.
#include "platform/anim/Animation.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Plays one keyframe clip at a time on an object and its descendants. Play resolves each track's
// path to a target and applies the pose at time 0; update then advances the time and has sample
// write positions, rotations and active flags. Because switching a flag can run code that stops or
// changes the clip, the playing index is tested again after sampling. A clip without a set length
// lasts until its latest key.
float AnimationClip::duration() const {
    if (length > 0) return length;
    float last = 0;
    for (const auto& t : tracks) {
        for (const auto& k : t.position) last = std::max(last, k.time);
        for (const auto& k : t.rotation) last = std::max(last, k.time);
        for (const auto& k : t.active) last = std::max(last, k.time);
    }
    return last;
}

Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return {};
    // Keys are written by hand: take them in time order whatever the file's order.
    const Vec3Key* before = nullptr;
    const Vec3Key* after = nullptr;
    for (const auto& k : keys) {
        // Of several keys at the same time the last listed wins here, while the next line takes
        // the first listed, so duplicates make a jump.
        if (k.time <= time && (!before || k.time >= before->time)) before = &k;
        if (k.time > time && (!after || k.time < after->time)) after = &k;
    }
    // Outside the keys the nearest value holds. Between keys at 1 and 3, time 1.5 gives 0.5 / 2, a
    // quarter of the way.
    if (!before) return after->value;
    if (!after) return before->value;
    float span = after->time - before->time;
    return lerp(before->value, after->value, span > 0 ? (time - before->time) / span : 1.0f);
}

void Animation::Play(std::string name) {
    auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
    // An unknown name leaves the clip now playing untouched.
    if (it == clips.end()) {
        ctx().log().error("Animation on " + gameObject().path() + ": no clip \"" + name + "\"");
        return;
    }
    playing_ = static_cast<int>(it - clips.begin());
    time_ = 0;
    targets_.clear();
    for (std::size_t i = 0; i < it->tracks.size(); ++i) {
        const std::string& path = it->tracks[i].path;
        GameObject* target = path.empty() ? &gameObject() : gameObject().find(path);
        if (!target) {
            ctx().log().error("Animation on " + gameObject().path() + ": clip \"" + name + "\" track \"" + path +
                              "\" names no object; the track is skipped");
            continue;
        }
        // The track's index is stored with its target, so a skipped track shifts nothing: if track
        // 1 of three is missing, the targets hold 0 and 2.
        targets_.push_back({target, i});
    }
    // Keys at time 0 take effect at once.
    sample(-1, 0);
    // A clip with no duration is just a pose: applied once, then stopped. The index is tested
    // first because sampling may already have stopped playback.
    if (playing_ >= 0 && clips[playing_].duration() <= 0) Stop();
}

// The object keeps the pose it has; nothing is reset.
void Animation::Stop() {
    playing_ = -1;
    targets_.clear();
}

std::string Animation::playingClip() const {
    return playing_ >= 0 && playing_ < static_cast<int>(clips.size()) ? clips[playing_].name : "";
}

void Animation::onEnable() {
    // Enabling again while a clip is playing does not restart it.
    if (playAutomatically && !clip.empty() && !isPlaying()) Play(clip);
}

void Animation::update() {
    if (playing_ < 0) return;
    if (playing_ >= static_cast<int>(clips.size())) return Stop(); // the clips were replaced
    const float length = clips[playing_].duration();
    const bool loop = clips[playing_].loop;
    float from = time_;
    time_ += static_cast<float>(ctx().time().deltaTime);
    if (time_ < length) return sample(from, time_);
    // Samples exactly at the end first, so flag keys in the last stretch are not lost.
    sample(from, length);
    if (!loop || playing_ < 0) return Stop();
    // With length 2, time 2.3 wraps to 0.3. Sampling from -1 then includes flag keys at exactly 0,
    // which a start of 0 would exclude.
    time_ = std::fmod(time_, length);
    sample(-1, time_);
}

// Writes the pose at `to` and applies the flag keys in (from, to].
void Animation::sample(float from, float to) {
    if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) return;
    const AnimationClip& c = clips[playing_];
    // Copied: switching an object's active flag may run code that plays another clip.
    std::vector<Target> targets = targets_;
    int playing = playing_;
    for (const auto& t : targets) {
        if (playing_ != playing || t.track >= c.tracks.size()) return;
        GameObject* o = t.object.get();
        if (!o) continue;
        const AnimationTrack& track = c.tracks[t.track];
        // A track without position keys must leave the position alone; sampling an empty list
        // would write a zero vector.
        if (!track.position.empty()) o->transform().localPosition = sampleKeys(track.position, to);
        if (!track.rotation.empty()) o->transform().localEulerAngles = sampleKeys(track.rotation, to);
        std::vector<const FlagKey*> passed;
        for (const auto& k : track.active)
            if (k.time > from && k.time <= to) passed.push_back(&k);
        // Stable, so flag keys at the same time keep their listed order and the last one decides.
        std::stable_sort(passed.begin(), passed.end(), [](auto* a, auto* b) { return a->time < b->time; });
        for (const FlagKey* k : passed) o->SetActive(k->value);
    }
}

void Animation::describe(Describe<Animation>& d) {
    d.purpose("Plays named keyframe clips (`clips`) on its object and its descendants, one at a time, on game time; "
              "`Play(name)` starts one, `Stop` ends it.")
        .reacts(Moment::Enable, "plays `clip` when `playAutomatically` is on.");
    d.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .op("Play", &Animation::Play)
        .op("Stop", &Animation::Stop);
}

GW_COMPONENT(Animation)

} // namespace gw
