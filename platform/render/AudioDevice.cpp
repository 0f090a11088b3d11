// Opening SDL's audio device and feeding it from the mixer.
#include "platform/render/AudioDevice.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace gw {

// Opens SDL's default output as a stereo float stream and fills it from the mixer on SDL's audio
// thread. SDL keeps the object's address as the callback argument, so the object lives on the heap
// and cannot be copied. The mixer is stored before the device opens, and the destructor closes the
// device before the mixer is freed, so a callback always finds it.
std::unique_ptr<AudioDevice> AudioDevice::open(std::unique_ptr<AudioMixer> mixer, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->mixer_ = std::move(mixer);
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = d.get();
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to what the device takes
    if (!d->device_) {
        why = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    // The mixer adds to what the buffer holds and writes nothing while paused, so the buffer must
    // start as silence.
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    // One stereo frame is 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
    static_cast<AudioDevice*>(self)->mixer_->mix(reinterpret_cast<float*>(stream),
                                                 bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace gw
