// Live reload (--watch): a saved scene or template file reloads the current
// scene within a second, on the same level and with the worker where it
// stood; a file that does not read leaves the scene as it was, and says why.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/FileWatch.h"

#include <chrono>
#include <functional>
#include <string>

namespace gw {

class AppHost;

class LiveReload {
public:
    explicit LiveReload(AppHost& host);

    // After each frame: looks at the files (at most every `interval`) and
    // reloads, or puts the worker back once the reloaded level has started.
    void afterFrame();
    // Told each problem line (the window shows it on screen).
    std::function<void(const std::string&)> onProblem;

    static constexpr std::chrono::milliseconds interval{250};

private:
    void reload(const std::vector<std::string>& changed);
    void restorePlace();

    AppHost& host_;
    FileWatch watch_;
    std::string watchedScene_; // a scene file outside the content folder, watched too
    std::chrono::steady_clock::time_point nextLook_{};
    // The worker's place before a reload, put back once the level has started.
    std::string placePath_;
    Vec3 place_{};
    bool restoring_ = false;
};

} // namespace gw
