// The Mobvista adapter: configures the client once, prepares, requests and
// shows one interstitial and one rewarded-video unit, and keeps the readiness
// flags the mediator reads before it asks for a show.
#pragma once

#include "platform/ads/AdClients.h"
#include "platform/core/AliveToken.h"

#include <memory>
#include <string>

namespace gw {

class Context;

class MobvistaTovik {
public:
    static constexpr const char* DebugAppId = "936477";
    static constexpr const char* DebugInterstitialUnit = "51733";
    static constexpr const char* DebugRewardedUnit = "75375";

    // Connects the adapter to the run's Mobvista client. `debugApiKey` is the
    // key a debug build configures with (a setting; never logged).
    void bind(Context& ctx, std::string debugApiKey);

    bool MobvistaConfigured = false;
    bool MobvistaInterstitialLoaded = false;
    bool MobvistaRewardedLoaded = false;

    void initMobvistaConfig(const std::string& appId, const std::string& apiKey);
    void initializeMobVistaInterstitial(const std::string& unitId);
    void requestMobVistaInterstitial(const std::string& unitId);
    void showInterstitial(const std::string& unitId);
    void initializeMobVistaRewarded(const std::string& unitId);
    void requestMobVistaRewarded(const std::string& unitId);
    void ShowMobVistaRewarded(const std::string& unitId);
    void clearCacheRewardedVideo();

private:
    void ReloadMobVistaInterstitial();
    void ReloadMobVistaRewarded();
    void mvLog(const std::string& text);
    void attachHandlers();
    const std::string& interstitialUnit(const std::string& given) const;
    const std::string& rewardedUnit(const std::string& given) const;
    bool debug() const;

    Context* ctx_ = nullptr;
    MobvistaClient* client_ = nullptr;
    std::string debugApiKey_;
    std::string InterstitialID;
    std::string RewardUnitID;
    AliveToken alive_;
};

} // namespace gw
