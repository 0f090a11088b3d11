// Seconds from main to the first frame, by phase.
#include "app/StartClock.h"

#include <cstdio>

namespace gw {

namespace {

// Splits the start into phases that add up to the total, since each mark books the time since the
// one before. The report ends at the last mark, not at the moment it is asked for.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

} // namespace

void StartClock::mark(std::string phase) {
    // Read once, so no time is lost between two phases.
    const Clock::time_point now = Clock::now();
    phases_.emplace_back(std::move(phase), std::chrono::duration<double>(now - last_).count());
    last_ = now;
}

std::string StartClock::report() const {
    std::string out = "first frame: " + seconds(std::chrono::duration<double>(last_ - begin_).count()) + " after main";
    for (std::size_t i = 0; i < phases_.size(); ++i)
        out += (i ? ", " : " (") + phases_[i].first + " " + seconds(phases_[i].second);
    return phases_.empty() ? out : out + ")";
}

} // namespace gw
