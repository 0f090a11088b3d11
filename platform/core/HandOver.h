// The one door from other threads into the frame loop: workers (web transfers,
// ad clients) post closures here, and the frame loop runs them at the start
// of a frame, so game and SDK code never race.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace gw {

class HandOver {
public:
    void post(std::function<void()> work);
    // Runs everything posted so far, in order, on the calling (main) thread.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

} // namespace gw
