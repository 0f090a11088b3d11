// Audio source model.
#include "platform/core/AudioSource.h"

#include "platform/core/Reflection.h"

namespace gw {

void AudioSource::Play() {
    playing_ = true;
    ++starts_;
}

void AudioSource::awake() {
    if (playOnAwake) Play();
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.purpose(
         "Plays a sound clip (`clip`: the name of a sound of content/audio/, \"click\" for click.wav) at `volume`, "
         "once or looped (`loop`), from `Play` until `Stop`.")
        .reacts(Moment::Creation, "plays when `playOnAwake` is on.");
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

GW_COMPONENT(AudioSource)

} // namespace gw
