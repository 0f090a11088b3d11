// The Mobvista adapter's calls and its twelve event handlers.
#include "sdk/mediation/MobvistaTovik.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"

namespace gw {

namespace {
// Forwards interstitial and rewarded-video calls to the Mobvista client, swapping in the debug
// app, key and units on a development build. The adapter has to be bound first, then configured,
// which also attaches the event handlers; after that a unit is prepared, requested and shown. The
// handlers feed the two readiness flags, and the last requested unit ids are remembered for
// reloads and for clearing the video cache.
const std::string debugInterstitial = MobvistaTovik::DebugInterstitialUnit;
const std::string debugRewarded = MobvistaTovik::DebugRewardedUnit;
} // namespace

// Until this runs `client_` is null and the calls to the client do nothing. Binding neither
// configures the client nor attaches handlers.
void MobvistaTovik::bind(Context& ctx, std::string debugApiKey) {
    ctx_ = &ctx;
    client_ = &ctx.get<AdNetworks>().mobvista();
    debugApiKey_ = std::move(debugApiKey);
}

// False before bind, when there is no context to ask.
bool MobvistaTovik::debug() const { return ctx_ && ctx_->app().isDevelopmentBuild(); }

// Returns a reference, which is why the debug units are kept as std::string constants above:
// converting the char constants here would return a reference to a temporary. The result may refer
// to `given`, so it must not outlive the argument.
const std::string& MobvistaTovik::interstitialUnit(const std::string& given) const {
    return debug() ? debugInterstitial : given;
}
const std::string& MobvistaTovik::rewardedUnit(const std::string& given) const {
    return debug() ? debugRewarded : given;
}

void MobvistaTovik::mvLog(const std::string& text) {
    if (ctx_) ctx_->log().info("Mobvsita: " + text + "\n" + std::string(30, '-'));
}

void MobvistaTovik::attachHandlers() {
    MobvistaClient& c = *client_;
    // Each handler captures `this` and goes through the alive token, because the client can hold
    // it longer than the adapter exists.
    auto guard = [this](auto f) { return alive_.guard(f); };
    c.onInterstitialLoadedEvent += guard([this] {
        mvLog("onInterstitialLoadedEvent");
        // The flag holds from the load until the interstitial is dismissed; the shown, failed and
        // clicked handlers only log.
        MobvistaInterstitialLoaded = true;
    });
    c.onInterstitialFailedEvent +=
        guard([this](const std::string& message) { mvLog("onInterstitialFailedEvent: " + message); });
    c.onInterstitialShownEvent += guard([this] { mvLog("onInterstitialShownEvent"); });
    c.onInterstitialShownFailedEvent +=
        guard([this](const std::string& unit) { mvLog("onInterstitialShownFailedEvent: " + unit); });
    c.onInterstitialClickedEvent += guard([this] { mvLog("onInterstitialClickedEvent"); });
    c.onInterstitialDismissedEvent += guard([this] {
        mvLog("onInterstitialDismissedEvent");
        MobvistaInterstitialLoaded = false;
    });
    c.onRewardedVideoLoadedEvent += guard([this](const std::string& unit) {
        mvLog("onRewardedVideoLoadedEvent: " + unit);
        MobvistaRewardedLoaded = true;
    });
    c.onRewardedVideoFailedEvent +=
        guard([this](const std::string& message) { mvLog("onRewardedVideoFailedEvent: " + message); });
    c.onRewardedVideoShownFailedEvent +=
        guard([this](const std::string& unit) { mvLog("onRewardedVideoShownFailedEvent: " + unit); });
    c.onRewardedVideoShownEvent += guard([this] { mvLog("onRewardedVideoShownEvent"); });
    c.onRewardedVideoClickedEvent +=
        guard([this](const std::string& text) { mvLog("onRewardedVideoClickedEvent: " + text); });
    c.onRewardedVideoClosedEvent += guard([this](const MobvistaRewardData& reward) {
        // The flag drops before the cached videos are deleted, so nobody reads the unit as ready
        // while its video is being removed. This happens whether or not a reward was earned; only
        // the log line depends on that.
        MobvistaRewardedLoaded = false;
        clearCacheRewardedVideo();
        mvLog(reward.converted ? "onRewardedVideoClosedEvent: " + reward.text()
                               : std::string("onRewardedVideoClosedEvent: No Reward"));
    });
}

// Meant to run once: each call would add a further set of handlers. The mediator ensures this by
// testing `MobvistaConfigured` first. The handlers go on before configure, so events raised from
// then on are heard.
void MobvistaTovik::initMobvistaConfig(const std::string& appId, const std::string& apiKey) {
    if (!client_) return;
    attachHandlers();
    const std::string id = debug() ? std::string(DebugAppId) : appId;
    const std::string& key = debug() ? debugApiKey_ : apiKey;
    client_->configure(id, key);
    // The key stays out of the log.
    if (ctx_) ctx_->log().info("Mobvista Configured + Appid " + id);
    MobvistaConfigured = true;
}

void MobvistaTovik::initializeMobVistaInterstitial(const std::string& unitId) {
    if (!client_) return;
    client_->loadInterstitialPlugin({MobvistaInterstitialUnit{interstitialUnit(unitId), MobvistaAdCategory::All}});
    if (ctx_) ctx_->log().info("Initializing mobvista");
}

// Remembers the unit actually requested, which on a development build is the debug unit, not the
// argument. A reload therefore repeats the same unit without resolving it again.
void MobvistaTovik::requestMobVistaInterstitial(const std::string& unitId) {
    if (!client_) return;
    InterstitialID = interstitialUnit(unitId);
    client_->requestInterstitial(InterstitialID);
    if (ctx_) ctx_->log().info("Requesting mobvista Interstitail  ID is : " + InterstitialID);
}

// Does not look at `MobvistaInterstitialLoaded`; the caller has to check it before asking for a
// show.
void MobvistaTovik::showInterstitial(const std::string& unitId) {
    if (!client_) return;
    client_->showInterstitial(interstitialUnit(unitId));
    if (ctx_) ctx_->log().info("Displaying mobvista");
}

void MobvistaTovik::ReloadMobVistaInterstitial() {
    if (client_) client_->requestInterstitial(InterstitialID);
}

void MobvistaTovik::initializeMobVistaRewarded(const std::string& unitId) {
    if (client_) client_->loadRewardedPlugin({rewardedUnit(unitId)});
}

void MobvistaTovik::requestMobVistaRewarded(const std::string& unitId) {
    if (!client_) return;
    RewardUnitID = rewardedUnit(unitId);
    client_->requestRewardedVideo(RewardUnitID);
    if (ctx_) ctx_->log().info("Requesting MobvistaReward ID : " + RewardUnitID);
}

// Asks the client itself whether the video is ready rather than using the flag. If it is not,
// nothing happens and the caller gets no sign of it.
void MobvistaTovik::ShowMobVistaRewarded(const std::string& unitId) {
    if (!client_) return;
    const std::string& unit = rewardedUnit(unitId);
    if (client_->isVideoReady(unit)) client_->showRewardedVideo(unit, "1", "1");
}

void MobvistaTovik::ReloadMobVistaRewarded() {
    if (client_) client_->requestRewardedVideo(RewardUnitID);
}

// Works on the last requested rewarded unit, so it follows requestMobVistaRewarded and not the
// unit last shown.
void MobvistaTovik::clearCacheRewardedVideo() {
    if (client_) client_->deleteCachedVideos(RewardUnitID);
}

} // namespace gw
