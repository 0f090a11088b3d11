// Audio model: a source that plays a named clip from its start, and the
// run-wide pause switch. The renderer's audio back-end reads both.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ComponentDecl.h"

namespace gw {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    bool playOnAwake = false;
    bool loop = false;
    // From `Play` until the clip has run out (never, looped) or `Stop`;
    // kept by the model, so a run without sound reads the same.
    bool isPlaying = false;

    // Plays the clip from its start (restarting it when it is playing).
    void Play();
    void Stop() { isPlaying = false; }
    // How many times the clip was started: what a test can observe headless.
    int timesStarted() const { return starts_; }

    void awake() override;
    void update() override;
    static void describe(Describe<AudioSource>& d);

private:
    int starts_ = 0;
    double played_ = 0; // seconds of the clip played since it was started
};

// The run-wide audio pause (all sources fall silent while it is set).
struct AudioListener {
    bool pause = false;
};

} // namespace gw
