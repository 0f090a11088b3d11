// Frame time: scaled and unscaled, the time scale, and real time since start.
#pragma once

namespace gw {

struct Time {
    double time = 0;              // scaled seconds since the run started
    double unscaledTime = 0;      // unscaled seconds since the run started
    double deltaTime = 0;         // scaled length of this frame
    double unscaledDeltaTime = 0; // unscaled length of this frame
    double fixedDeltaTime = 0.02; // physics step, in scaled time
    float timeScale = 1;          // 0 stops physics steps, scaled waits, delayed calls and tweens
    long frameCount = 0;
    double realtimeSinceStartup() const { return unscaledTime; }
};

} // namespace gw
