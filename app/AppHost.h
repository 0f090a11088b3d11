// One app, many runs: the host owns the log and starts, ends and restarts
// runs of the game on the same preferences file.
#pragma once

#include "app/Options.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "sdk/Tovik.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class LiveReload;

class AppHost {
public:
    // `settings`: the app-wide settings (content/settings.json and its flags).
    AppHost(Options options, TovikSettings settings);
    ~AppHost();

    Log& log() { return log_; }
    Context& ctx() { return *run_; }
    const Options& options() const { return options_; }
    // What every run is started with: the content folder and path, the preferences file.
    const RunConfig& runConfig() const { return config_; }
    // Counts the runs started so far: a new value means a new run (a restart).
    unsigned runNumber() const { return runNumber_; }

    // Starts the first run: preferences (emptied with --fresh), first scene.
    void start();
    // Ends the run as an orderly quit does (pending preferences are flushed)
    // and starts a new one on the same preferences file.
    void restart();
    void frame() { frame(options_.dt); }
    // A frame of `dt` seconds (the windowed run's measured delta), after the
    // work of whoever plays in the player's place (the attract mode's bot), and
    // followed by the observer's work (rendering, sound) when one is set.
    void frame(double dt) {
        stopIfSignalled();
        if (beforeFrame) beforeFrame();
        run_->frame(dt);
        if (reload_) reloadAfterFrame();
        if (afterFrame) afterFrame();
    }
    // After SIGTERM or SIGINT (console-driven runs): ends the run as an orderly
    // quit does, with a log line, and exits with the signal's status.
    void stopIfSignalled();
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;

    // What the console lists "since the last time it asked": the addresses
    // given to the opener and the calls made on ad clients, kept across a
    // restart so that nothing a run did goes unreported.
    std::vector<std::string> takeOpenedUrls();
    std::vector<std::string> takeAdCalls();
    // Live reload, with --watch (null without): where a window shows its problems.
    LiveReload* liveReload() { return reload_.get(); }

private:
    void beginRun(bool emptyPrefs);
    void reloadAfterFrame();
    void endRun();

    Options options_;
    TovikSettings settings_;
    Log log_;
    RunConfig config_;
    std::unique_ptr<Context> run_;
    unsigned runNumber_ = 0;
    std::unique_ptr<LiveReload> reload_;
    std::vector<std::string> endedRunUrls_;
    std::vector<std::string> endedRunAdCalls_;
};

} // namespace gw
