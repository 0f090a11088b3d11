// One app, many runs: the host owns the log and starts, ends and restarts
// runs of the game on the same preferences file.
#pragma once

#include "app/Options.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "sdk/settings/TovikSettings.h"

#include <memory>

namespace gw {

class AppHost {
public:
    // `settings`: the app-wide settings (content/settings.json and its flags).
    AppHost(Options options, TovikSettings settings);
    ~AppHost();

    Log& log() { return log_; }
    Context& ctx() { return *run_; }
    const Options& options() const { return options_; }

    // Starts the first run: preferences (emptied with --fresh), first scene.
    void start();
    // Ends the run as an orderly quit does (pending preferences are flushed)
    // and starts a new one on the same preferences file.
    void restart();
    void frame() { run_->frame(options_.dt); }

private:
    void beginRun();
    void endRun();

    Options options_;
    TovikSettings settings_;
    Log log_;
    RunConfig config_;
    std::unique_ptr<Context> run_;
};

} // namespace gw
