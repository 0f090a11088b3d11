// The AdMob adapter: owns the app's AdMob ad objects (banner, the regular and
// the house interstitial, the rewarded video, native ads), turns each request
// into create / attach handlers / load, answers show calls with shown or not
// ready, and reports interstitial events through four callback lists.
#pragma once

#include "platform/ads/AdClients.h"
#include "platform/core/AliveToken.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Context;

class AdMob {
public:
    // The networks' published test units, used for every request of a debug build.
    static constexpr const char* TestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* TestNativeUnit = "ca-app-pub-3940256099942544/2247696110";

    AdMob();
    // Connects the adapter to the run's AdMob client; before that every
    // request does nothing and every show answers false.
    void bind(Context& ctx);

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<InterstitialAd> houseInterstitial;
    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::vector<std::function<void()>> InterstitialShown;
    std::vector<std::function<void()>> InterstitialClosed;
    std::vector<std::function<void()>> InterstitialFailed;
    std::vector<std::function<void()>> InterstitialLoaded;

    // Native ads: stored by the handlers, taken by the mediator's poll.
    std::shared_ptr<const NativeAppInstallAd> appInstallAd;
    std::shared_ptr<const NativeContentAd> contentAd;
    bool appInstallAdLoaded = false;
    bool contentAdLoaded = false;

    void RequestBanner(const std::string& unitId, AdSize size, AdPosition position);
    void ShowAdmobBanner();
    void HideAdmobBanner();
    void RequestInterstitial(const std::string& unitId);
    bool ShowInterstitial();
    void RequestHouseInterstitial(const std::string& unitId);
    bool ShowHouseInterstitial();
    void RequestRewardBasedVideo(const std::string& unitId);
    void RequestNativeAdvanced(const std::string& AdUnitID);
    // How long a native request may take to deliver or fail before its loader
    // is let go (unscaled seconds), and how many are still waited for.
    static constexpr double nativeLoaderSeconds = 120;
    std::size_t pendingNativeLoaders() {
        dropFinishedLoaders();
        return loaders_.size();
    }

private:
    std::shared_ptr<InterstitialAd> makeInterstitial(const std::string& unitId, AdMobFormat slot);
    bool showLoaded(InterstitialAd* ad);
    void info(const std::string& text);
    bool debug() const;
    // Handlers outlive nothing: each checks that the adapter still exists,
    // since the client keeps the ad objects (and their handlers) after it.
    template <class F>
    auto guard(F f);

    Context* ctx_ = nullptr;
    AdMobClient* client_ = nullptr;
    AliveToken alive_;
    // Native loaders kept alive until each delivers or fails, or until
    // `nativeLoaderSeconds` (unscaled) have passed since its request: nothing
    // cancels an earlier request, so every one that delivers in time is seen.
    struct PendingLoader {
        std::shared_ptr<AdLoader> loader;
        double requestedAt = 0;
        std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    };
    std::vector<PendingLoader> loaders_;
    void dropFinishedLoaders();
};

} // namespace gw
