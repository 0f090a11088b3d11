// Mixing the playing audio sources; WAV clips through SDL's decoder.
#include "platform/render/AudioMixer.h"

#include "platform/core/AudioSource.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gw {
namespace {

// Decodes a WAV file to mono float samples at `rate`; empty on failure.
std::vector<float> decodeWav(const std::string& path, int rate, std::string& why) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        why = SDL_GetError();
        return {};
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
        why = SDL_GetError();
        SDL_FreeWAV(data);
        return {};
    }
    // SDL converts in place and may need len_mult times the input size on the way, so the buffer
    // is sized for that and not for the result.
    std::vector<Uint8> buffer(std::size_t(length) * std::max(cvt.len_mult, 1));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        why = SDL_GetError();
        return {};
    }
    // len_cvt is filled in only by a conversion; without one the loaded length already is the
    // result's length.
    std::size_t bytes = cvt.needed ? std::size_t(cvt.len_cvt) : length;
    std::vector<float> out(bytes / sizeof(float));
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    if (out.empty()) why = "it holds no sound";
    return out;
}

// The name becomes part of a file path, so separators and dot names are refused; this keeps the
// lookup inside the clip folder.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

} // namespace

// Failures are stored as null as well, so a bad clip is logged once and its file is not tried
// again. The cache has no lock, so only the frame loop's thread may call this.
std::shared_ptr<const std::vector<float>> AudioMixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const std::vector<float>> made;
    std::string why = "is not a plain clip name";
    if (plainName(name)) {
        auto samples = decodeWav(folder_ + "/" + name + ".wav", kRate, why);
        if (!samples.empty()) made = std::make_shared<const std::vector<float>>(std::move(samples));
    }
    if (!made)
        log_.error("audio clip \"" + name + "\": " + folder_ + "/" + name + ".wav: " + why + "; it stays silent");
    clips_[name] = made;
    return made;
}

void AudioMixer::sync(Context& ctx) {
    std::vector<AudioSource*> sources = ctx.findObjectsOfType<AudioSource>();
    AudioListener* listener = ctx.findStatics<AudioListener>();
    // Clips are decoded before the lock is taken, so the device's thread never waits on a file.
    for (AudioSource* s : sources)
        if (s->enabled() && s->isPlaying) clip(s->clip);
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = listener && listener->pause;
    std::map<const AudioSource*, Tracked> next;
    for (AudioSource* s : sources) {
        Tracked t;
        if (auto it = tracked_.find(s); it != tracked_.end() && it->second.source.get() == s)
            t = it->second;
        else
            t.source = s;
        bool wanted = s->enabled() && s->isPlaying;
        if (wanted && s->timesStarted() != t.starts) {
            // Started (again) since the last frame: from the clip's start.
            if (t.voice) t.voice->samples = nullptr;
            t.voice = nullptr;
            if (auto samples = clip(s->clip)) {
                voices_.push_back(std::make_unique<Voice>(Voice{samples, 0, 1, false}));
                t.voice = voices_.back().get();
            }
        }
        t.starts = s->timesStarted();
        if (!wanted && t.voice) t.voice->samples = nullptr, t.voice = nullptr;
        if (t.voice) {
            if (!t.voice->samples)
                t.voice = nullptr; // it ran to its end
            else {
                t.voice->volume = std::isfinite(s->volume) ? std::clamp(s->volume, 0.f, 1.f) : 0.f;
                t.voice->loop = s->loop;
            }
        }
        next[s] = t;
    }
    // Sources gone from the model (destroyed, or their objects switched off) fall silent.
    for (auto& [s, t] : tracked_)
        if (!next.count(s) && t.voice) t.voice->samples = nullptr;
    tracked_ = std::move(next);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [this](const std::unique_ptr<Voice>& v) {
                                     if (v->samples) return false;
                                     for (auto& [s, t] : tracked_)
                                         if (t.voice == v.get()) t.voice = nullptr;
                                     return true;
                                 }),
                  voices_.end());
}

// A one-shot has no tracked source, so nothing adjusts it later: it plays out and a following sync
// drops it. The clip is fetched before locking, so decoding does not hold up the device's thread.
void AudioMixer::playOneShot(const std::string& name, float volume) {
    auto samples = clip(name);
    if (!samples) return;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(std::make_unique<Voice>(Voice{samples, 0, std::clamp(volume, 0.f, 1.f), false}));
}

void AudioMixer::mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_) return;
    for (auto& v : voices_) {
        if (!v->samples) continue;
        const std::vector<float>& s = *v->samples;
        for (int i = 0; i < frames; ++i) {
            if (v->position >= s.size()) {
                if (!v->loop) break;
                v->position = 0;
            }
            float x = s[v->position++] * v->volume;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
        // A voice that has played its clip is kept with its end marked until the next sync drops it.
        if (!v->loop && v->position >= s.size()) v->samples = nullptr;
    }
    limit(out, frames);
}

// A peak limiter over the sum: the gain drops at once to what keeps the
// loudest channel under kCeiling and recovers over about 80 ms, so many
// voices at once get quieter instead of being cut flat (which crackles).
void AudioMixer::limit(float* out, int frames) {
    constexpr float kCeiling = 0.95f;
    const float release = 1.f - std::exp(-1.f / (0.08f * kRate));
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        float peak = std::max(std::abs(l), std::abs(r));
        float wanted = peak * gain_ > kCeiling ? kCeiling / peak : 1.f;
        gain_ = wanted < gain_ ? wanted : gain_ + (wanted - gain_) * release;
        l *= gain_;
        r *= gain_;
    }
}

std::size_t AudioMixer::voices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    // Voices that have ended but still await the next sync are not counted.
    for (auto& v : voices_) n += v->samples != nullptr;
    return n;
}

} // namespace gw
