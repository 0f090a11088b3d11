// Frame time: scaled and unscaled, the time scale, and real time since start.
#pragma once

#include <charconv>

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

// A duration as it was written. Durations and delays are mostly floats (scene fields), and a
// float such as 0.3 is a little more than 0.3 once widened: a call due after 0.3 s at a 0.1 s
// frame step would miss its frame. A value that is exactly a float is read back through its
// shortest decimal form, so 0.3f counts as 0.3; any other double is kept as it is.
inline double writtenSeconds(double seconds) {
    const float narrow = static_cast<float>(seconds);
    if (static_cast<double>(narrow) != seconds) return seconds;
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, narrow);
    if (written.ec != std::errc()) return seconds;
    double decimal = seconds;
    std::from_chars(text, written.ptr, decimal);
    return decimal;
}

} // namespace gw
