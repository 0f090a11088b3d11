// The sound of a run: one voice per playing audio source of an active object
// (its clip from the start, looping or not, at its volume), and one-shot
// sounds such as a button's click, mixed into one stream under a peak limiter. Clips are WAV files
// of content/audio/ (NAME.wav), converted once to the mixer's rate; a clip
// that is missing or does not decode is reported in one error line and stays
// silent. Thread-safe: the device's thread mixes while the frame loop syncs.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gw {

class AudioSource;
class Context;
class Log;

class AudioMixer {
public:
    static constexpr int kRate = 44100;

    AudioMixer(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

    // Once a frame: starts, stops and adjusts voices to the model's sources
    // (a source started again since the last sync restarts its voice).
    void sync(Context& ctx);
    void playOneShot(const std::string& clip, float volume = 1);
    // Adds the next `frames` samples of every voice into `out` (stereo, interleaved).
    void mix(float* out, int frames);
    std::size_t voices() const;

    // A clip's samples at kRate, mono; null when it cannot be had.
    std::shared_ptr<const std::vector<float>> clip(const std::string& name);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
    };
    struct Tracked {
        Ref<AudioSource> source;
        int starts = 0;
        Voice* voice = nullptr;
    };

    void limit(float* out, int frames); // under mutex_

    std::string folder_;
    Log& log_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_; // the frame loop's thread only
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_;    // under mutex_
    std::map<const AudioSource*, Tracked> tracked_; // the frame loop's thread only
    bool paused_ = false;                           // under mutex_
    float gain_ = 1;                                // the limiter's, under mutex_
};

} // namespace gw
