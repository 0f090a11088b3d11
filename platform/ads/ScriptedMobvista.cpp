// The scripted Mobvista and Kinora clients and the analytics service.
#include "platform/ads/ScriptedClients.h"

#include <sstream>

namespace gw {

// Stands in for two ad networks and an analytics service: calls are recorded in the shared
// environment, and in simulated mode the answers are scheduled through it. A request settles its
// fill at once; after the load latency the unit becomes ready or, for Mobvista, a failure event
// fires. A show uses up that readiness and holds the overlay until it ends, so the next show needs
// another load. In manual mode the methods stop after recording and updating state, and events
// come from calls such as interstitialLoaded or finish. Delayed closures check the alive watch
// before they touch a client.
std::string MobvistaRewardData::text() const {
    std::ostringstream out;
    out << "rewardName=" << rewardName << ", rewardAmount=" << rewardAmount
        << ", converted=" << (converted ? "true" : "false");
    return out.str();
}

// ---------------------------------------------------------------- Mobvista

void ScriptedMobvista::configure(const std::string& appId, const std::string& apiKey) {
    // The key is only compared later, never kept, recorded or printed.
    env_.record("mobvista", "sdk", "Configure", &appId);
    configured_ = true;
    appId_ = appId;
    hasApiKey_ = !apiKey.empty();
    keyHash_ = std::hash<std::string>{}(apiKey);
}

// Records one call per unit, so an empty list leaves no trace. No unit becomes ready here; that
// takes a request.
void ScriptedMobvista::loadInterstitialPlugin(const std::vector<MobvistaInterstitialUnit>& units) {
    for (auto& u : units) env_.record("mobvista", "interstitial", "LoadInterstitialPlugin", &u.adUnitId);
}

void ScriptedMobvista::requestInterstitial(const std::string& unit) {
    env_.record("mobvista", "interstitial", "RequestInterstitial", &unit);
    // Set before the mode check, so that in manual mode too lastInterstitialUnit names the unit
    // requested last.
    interstitialUnit_ = unit;
    if (!env_.simulated()) return;
    // Settled at the request, not on arrival: the outcome is fixed before the latency starts.
    bool filled = env_.fill();
    AliveToken::Watch alive = env_.alive.watch();
    env_.later(env_.setup.sim.loadLatency, [this, alive, filled, unit] {
        if (!alive) return;
        filled ? interstitialLoaded(unit) : onInterstitialFailedEvent.fire("No fill");
    });
}

void ScriptedMobvista::simulateShow(bool ready, const std::string& unit, const char* overlay,
                                    AdEvent<const std::string&>& showFailed, AdEvent<>& shown,
                                    std::function<void()> closed) {
    AliveToken::Watch alive = env_.alive.watch();
    // A show with nothing ready leaves the overlay alone. Its failure goes through later with no
    // delay, so the caller gets the event after its show call has returned, not inside it.
    if (!ready) {
        env_.later(0, [alive, unit, &showFailed] {
            if (alive) showFailed.fire(unit);
        });
        return;
    }
    env_.overlay = overlay;
    env_.later(0, [alive, &shown] {
        if (alive) shown.fire();
    });
    env_.later(env_.setup.sim.showSeconds, [this, alive, closed = std::move(closed)] {
        if (!alive) return;
        // Cleared before closed() runs: a close handler may start the next show, which sets its
        // own overlay, and clearing afterwards would wipe that one.
        env_.overlay.clear();
        closed();
    });
}

void ScriptedMobvista::showInterstitial(const std::string& unit) {
    env_.record("mobvista", "interstitial", "ShowInterstitial", &unit);
    // The erase is both the test and the use. Two loads of a unit before a show are one entry in
    // the set, so a second show without another load finds nothing ready. This happens in manual
    // mode as well.
    bool ready = interstitialReady_.erase(unit) > 0;
    if (!env_.simulated()) return;
    simulateShow(ready, unit, "mobvista interstitial", onInterstitialShownFailedEvent, onInterstitialShownEvent,
                 [this] { onInterstitialDismissedEvent.fire(); });
}

void ScriptedMobvista::loadRewardedPlugin(const std::vector<std::string>& units) {
    for (auto& u : units) env_.record("mobvista", "rewarded", "LoadRewardedPlugin", &u);
}

void ScriptedMobvista::requestRewardedVideo(const std::string& unit) {
    env_.record("mobvista", "rewarded", "RequestRewardedVideo", &unit);
    rewardedUnit_ = unit;
    if (!env_.simulated()) return;
    bool filled = env_.fill();
    AliveToken::Watch alive = env_.alive.watch();
    env_.later(env_.setup.sim.loadLatency, [this, alive, filled, unit] {
        if (!alive) return;
        filled ? rewardedLoaded(unit) : onRewardedVideoFailedEvent.fire("No fill");
    });
}

void ScriptedMobvista::showRewardedVideo(const std::string& unit, const std::string& rewardId,
                                         const std::string& userId) {
    env_.record("mobvista", "rewarded", "ShowRewardedVideo", &unit);
    bool ready = rewardedReady_.erase(unit) > 0;
    if (!env_.simulated()) return;
    simulateShow(ready, unit, "mobvista rewarded", onRewardedVideoShownFailedEvent, onRewardedVideoShownEvent, [this] {
        // The simulated reward is fixed, whatever rewardId and userId say; its text() reads
        // "rewardName=Virtual Item, rewardAmount=1, converted=true".
        onRewardedVideoClosedEvent.fire(MobvistaRewardData{"Virtual Item", 1, true});
    });
}

void ScriptedMobvista::deleteCachedVideos(const std::string& unit) {
    env_.record("mobvista", "rewarded", "DeleteCachedVideos", &unit);
}

void ScriptedMobvista::interstitialLoaded(const std::string& unit) {
    // Marked ready before the event fires, so a handler that shows the ad at once finds it.
    interstitialReady_.insert(unit);
    onInterstitialLoadedEvent.fire();
}

void ScriptedMobvista::rewardedLoaded(const std::string& unit) {
    rewardedReady_.insert(unit);
    onRewardedVideoLoadedEvent.fire(unit);
}

// ------------------------------------------------------------------ Kinora

void ScriptedKinora::initialize(const std::string& gameId) {
    env_.record("kinora", "sdk", "Initialize", &gameId);
    initialized_ = true;
    if (!env_.simulated()) return;
    // Each placement draws its own fill, so one can become ready without the other. A miss fires
    // no event and schedules no retry.
    for (const char* placement : {"video", "rewardedVideo"}) {
        bool filled = env_.fill();
        AliveToken::Watch alive = env_.alive.watch();
        std::string p = placement;
        env_.later(env_.setup.sim.loadLatency, [this, alive, filled, p] {
            if (alive && filled) setReady(p, true);
        });
    }
}

void ScriptedKinora::show(const std::string& placement, ResultCallback onResult) {
    env_.record("kinora", placement, "Show");
    // Here the failure is reported inside the call itself, unlike Mobvista's delayed event, so
    // callers must be ready for onResult to run before show returns.
    if (!ready_.erase(placement)) {
        if (onResult) onResult(KinoraShowResult::Failed);
        return;
    }
    // Held until finish takes it out; in manual mode nothing here ends the show.
    running_[placement] = std::move(onResult);
    if (!env_.simulated()) return;
    env_.overlay = "kinora " + placement;
    AliveToken::Watch alive = env_.alive.watch();
    env_.later(env_.setup.sim.showSeconds, [this, alive, placement] {
        if (!alive) return;
        env_.overlay.clear();
        finish(placement, KinoraShowResult::Finished);
        // The next ad is drawn only once the show is over, so the placement stays unready for at
        // least another load latency.
        bool filled = env_.fill();
        env_.later(env_.setup.sim.loadLatency, [this, alive, filled, placement] {
            if (alive && filled) setReady(placement, true);
        });
    });
}

void ScriptedKinora::setReady(const std::string& placement, bool ready) {
    if (ready)
        ready_.insert(placement);
    else
        ready_.erase(placement);
}

bool ScriptedKinora::finish(const std::string& placement, KinoraShowResult result) {
    auto it = running_.find(placement);
    if (it == running_.end()) return false;
    // Taken out of the map before it is called, so showing() is already false inside the callback,
    // and a new show of the same placement started there keeps its own entry.
    ResultCallback callback = std::move(it->second);
    running_.erase(it);
    if (callback) callback(result);
    return true;
}

// --------------------------------------------------------------- analytics

void ScriptedAnalytics::logEvent(const std::string& name) { env_.record("analytics", "event", "LogEvent", &name); }

void ScriptedAnalytics::setUserGender(AnalyticsGender gender) {
    static const std::string names[] = {"Male", "Female", "Unknown"};
    auto i = static_cast<std::size_t>(gender);
    // A value outside the three names is recorded as its number, for example 3 as "3", instead of
    // reading past the array.
    std::string text = i < 3 ? names[i] : std::to_string(static_cast<int>(gender));
    env_.record("analytics", "user", "SetUserGender", &text);
}

void ScriptedAnalytics::setUserBirthYear(int year) {
    std::string text = std::to_string(year);
    env_.record("analytics", "user", "SetUserBirthYear", &text);
}

} // namespace gw
