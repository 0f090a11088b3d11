// The start's own clock: the time from main to the first frame shown, phase
// by phase, for --exit-after-first-frame (what bench_start reads).
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class StartClock {
public:
    StartClock() : begin_(Clock::now()), last_(begin_) {}
    // The time since the last mark (or since the clock began) went to `phase`.
    void mark(std::string phase);
    // "first frame: 0.152 s after main (window 0.061 s, renderer 0.012 s, ...)":
    // the phases in the order they were marked.
    std::string report() const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin_, last_;
    std::vector<std::pair<std::string, double>> phases_;
};

} // namespace gw
