// The SDL2 audio device that plays the mixer's stream. Opened only by the
// windowed and offscreen runs; a headless run plays nothing.
#pragma once

#include "platform/render/AudioMixer.h"

#include <memory>
#include <string>

namespace gw {

class AudioDevice {
public:
    // Null with `why` when the machine has no audio device; the game goes on silent.
    static std::unique_ptr<AudioDevice> open(std::unique_ptr<AudioMixer> mixer, std::string& why);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioMixer& mixer() { return *mixer_; }

private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);
    std::unique_ptr<AudioMixer> mixer_;
    unsigned device_ = 0;
};

} // namespace gw
