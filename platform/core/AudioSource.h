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

    // Plays the clip from its start (restarting it when it is playing).
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // How many times the clip was started: what a test can observe headless.
    int timesStarted() const { return starts_; }

    void awake() override;
    static void describe(Describe<AudioSource>& d);

private:
    bool playing_ = false;
    int starts_ = 0;
};

// The run-wide audio pause (all sources fall silent while it is set).
struct AudioListener {
    bool pause = false;
};

} // namespace gw
