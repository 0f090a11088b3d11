// Starting and ending runs of the app.
#include "app/AppHost.h"

#include "app/LiveReload.h"
#include "app/RunServices.h"
#include "app/StopSignals.h"

#include "platform/ads/AdNetworks.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace gw {

// Builds the run configuration once, then gives each run a new Context made from a copy of it,
// while the options, settings and log stay with the host across restarts. start() has to come
// before ctx(), frame() or the take methods, which dereference a run pointer that is null until
// then. endRun() saves preferences with pending changes and moves the run's opened addresses and
// ad calls into host lists before the Context goes. The take methods hand out those lists first,
// then the current run's entries.
AppHost::AppHost(Options options, TovikSettings settings)
    : options_(std::move(options)), settings_(std::move(settings)) {
    config_.contentDir = contentDirOf(options_);
    config_.contentPath = {GW_SDK_CONTENT_DIR};
    fillAppSettings(settings_, config_.app);
    config_.prefsPath = options_.prefsPath.empty() ? PlayerPrefs::defaultPath() : options_.prefsPath;
    config_.app.headless = options_.headless;
    config_.services = runServices();
    if (options_.watch) reload_ = std::make_unique<LiveReload>(*this);
}

AppHost::~AppHost() {
    if (run_) endRun();
}

void AppHost::reloadAfterFrame() { reload_->afterFrame(); }

void AppHost::start() {
    bool emptyInMemory = false;
    if (options_.fresh) {
        // A file that cannot be removed would be read back as the old content:
        // the run still starts empty, and says why the file remains.
        std::error_code ec;
        // Removing a file that does not exist leaves ec clear, so only a real failure takes the
        // fallback.
        std::filesystem::remove(config_.prefsPath, ec);
        if (ec) {
            log_.error("--fresh: cannot remove preferences file " + config_.prefsPath + ": " + ec.message() +
                       "; starting with empty preferences in memory");
            emptyInMemory = true;
        }
    }
    beginRun(emptyInMemory);
}

void AppHost::restart() {
    endRun();
    beginRun(false);
}

void AppHost::beginRun(bool emptyPrefs) {
    // A copy, so that Empty holds for this run only and a restart goes back to config_.
    RunConfig config = config_;
    if (emptyPrefs) config.prefs = RunConfig::Prefs::Empty;
    run_ = std::make_unique<Context>(std::move(config), log_);
    ++runNumber_;
    installSettings(*run_, settings_);
    run_->get<SceneManager>().loadFirstScene(options_.scene);
}

void AppHost::endRun() {
    if (PlayerPrefs* prefs = run_->find<PlayerPrefs>(); prefs && prefs->dirty()) prefs->Save();
    for (auto& url : run_->app().takeOpenedUrls()) endedRunUrls_.push_back(std::move(url));
    // The gw:: is needed: the plain name would find the member function, which takes no arguments.
    for (auto& call : gw::takeAdCalls(*run_)) endedRunAdCalls_.push_back(std::move(call));
    run_.reset();
}

void AppHost::stopIfSignalled() {
    const int signal = stopSignal();
    if (!signal || !run_) return;
    log_.info(std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "; the run ends");
    // Called here because std::exit() does not unwind the stack, so a host living there would
    // never reach its destructor.
    endRun();
    std::cout.flush();
    std::exit(stoppedStatus(signal));
}

std::vector<std::string> AppHost::takeOpenedUrls() {
    std::vector<std::string> out = std::move(endedRunUrls_);
    endedRunUrls_.clear();
    for (auto& url : run_->app().takeOpenedUrls()) out.push_back(std::move(url));
    return out;
}

std::vector<std::string> AppHost::takeAdCalls() {
    std::vector<std::string> out = std::move(endedRunAdCalls_);
    endedRunAdCalls_.clear();
    for (auto& call : gw::takeAdCalls(*run_)) out.push_back(std::move(call));
    return out;
}

} // namespace gw
