// Audio source model.
#include "platform/core/AudioSource.h"

#include "platform/core/ClipLengths.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

namespace gw {

void AudioSource::Play() {
    isPlaying = true;
    played_ = 0;
    ++starts_;
}

// Sound runs on real time: a paused game (time scale 0) still finishes its
// chime, while the run-wide audio pause holds every clip where it is.
void AudioSource::update() {
    if (!isPlaying || loop) return;
    if (AudioListener* listener = ctx().findStatics<AudioListener>(); listener && listener->pause) return;
    played_ += ctx().time().unscaledDeltaTime;
    if (played_ >= ctx().get<ClipLengths>().seconds(clip)) isPlaying = false;
}

void AudioSource::awake() {
    if (playOnAwake) Play();
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.purpose(
         "Plays a sound clip (`clip`: the name of a sound of content/audio/, \"click\" for click.wav) at `volume`, "
         "once or looped (`loop`), from `Play` until `Stop`.")
        .reacts(Moment::Creation, "plays when `playOnAwake` is on.")
        .reacts(Moment::EveryFrame, "`isPlaying` turns false once the clip has played to its end (a looped clip plays "
                                    "on); unscaled time, held while the audio is paused.");
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .state("isPlaying", &AudioSource::isPlaying)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

GW_COMPONENT(AudioSource)

} // namespace gw
