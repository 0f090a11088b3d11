// The ad networks' clients as the SDK calls them: the AdMob client (banner
// view, interstitial objects per unit, the single rewarded-video object, the
// native-ad loader), the Mobvista client, the Kinora client and the analytics
// service. Every client event reaches its handlers on the main thread, at the
// start of a frame, through the run's hand-over.
#pragma once

#include "platform/ads/AdEvent.h"
#include "platform/core/ComponentDecl.h"
#include "platform/core/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

// ---------------------------------------------------------------- AdMob

enum class AdSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

template <>
struct EnumNames<AdSize> {
    static constexpr const char* names[] = {"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
};
template <>
struct EnumNames<AdPosition> {
    static constexpr const char* names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                            "BottomLeft", "BottomRight", "Center"};
};

// Which of the app's AdMob objects a client object serves. The client itself
// only knows units; the slot names the object in recorded calls and lets a
// script address the house interstitial even when both units share an id.
enum class AdMobFormat { Banner, Interstitial, House, Rewarded, Native };

// A request with no options: no keywords, no test devices, no targeting.
struct AdRequest {};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual const std::string& unit() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad; // message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& unit() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // The object's text form, as event handlers see their sender.
    virtual std::string text() const = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad; // message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& unit) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad; // message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<const std::string&, double> OnAdRewarded; // reward type, amount
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class GameObject;

// Where a native ad learns which of the app's objects show its parts, so the
// client can count impressions and take clicks on them. `call` names the
// registration ("RegisterHeadlineTextGameObject"); false when refused.
class NativeAdViews {
public:
    virtual ~NativeAdViews() = default;
    virtual bool registerViews(const char* call, const std::vector<const GameObject*>& objects) = 0;
};

// The parts of a native app-install ad, as its getters deliver them, and the
// registration of the views that show them. The client may build an ad on its
// own thread; once delivered it is never changed.
struct NativeAppInstallAd {
    std::shared_ptr<const Texture> adChoicesLogo;
    std::shared_ptr<const Texture> icon;
    std::vector<std::shared_ptr<const Texture>> images;
    std::string headline, body, callToAction, price, store;
    std::shared_ptr<NativeAdViews> views; // none: every registration is refused

    bool RegisterIconImageGameObject(const GameObject* o) const { return one("RegisterIconImageGameObject", o); }
    bool RegisterAdChoicesLogoGameObject(const GameObject* o) const {
        return one("RegisterAdChoicesLogoGameObject", o);
    }
    // The number of objects taken.
    int RegisterImageGameObjects(const std::vector<const GameObject*>& objects) const {
        return views && views->registerViews("RegisterImageGameObjects", objects) ? int(objects.size()) : 0;
    }
    bool RegisterHeadlineTextGameObject(const GameObject* o) const { return one("RegisterHeadlineTextGameObject", o); }
    bool RegisterBodyTextGameObject(const GameObject* o) const { return one("RegisterBodyTextGameObject", o); }
    bool RegisterPriceGameObject(const GameObject* o) const { return one("RegisterPriceGameObject", o); }
    bool RegisterStoreGameObject(const GameObject* o) const { return one("RegisterStoreGameObject", o); }
    bool RegisterCallToActionGameObject(const GameObject* o) const { return one("RegisterCallToActionGameObject", o); }

private:
    bool one(const char* call, const GameObject* o) const { return o && views && views->registerViews(call, {o}); }
};

// The parts of a native content ad, and the registration of its views.
struct NativeContentAd {
    std::shared_ptr<const Texture> adChoicesLogo;
    std::shared_ptr<const Texture> logo;
    std::vector<std::shared_ptr<const Texture>> images;
    std::string advertiser, body, headline;
    std::shared_ptr<NativeAdViews> views;

    int RegisterImageGameObjects(const std::vector<const GameObject*>& objects) const {
        return views && views->registerViews("RegisterImageGameObjects", objects) ? int(objects.size()) : 0;
    }
    bool RegisterCallToActionGameObject(const GameObject* o) const { return one("RegisterCallToActionGameObject", o); }
    bool RegisterHeadlineTextGameObject(const GameObject* o) const { return one("RegisterHeadlineTextGameObject", o); }
    bool RegisterBodyTextGameObject(const GameObject* o) const { return one("RegisterBodyTextGameObject", o); }
    bool RegisterAdChoicesLogoGameObject(const GameObject* o) const {
        return one("RegisterAdChoicesLogoGameObject", o);
    }
    bool RegisterAdvertiserTextGameObject(const GameObject* o) const {
        return one("RegisterAdvertiserTextGameObject", o);
    }

private:
    bool one(const char* call, const GameObject* o) const { return o && views && views->registerViews(call, {o}); }
};

struct NativeAdTypes {
    bool appInstall = false;
    bool content = false;
};

class AdLoader {
public:
    virtual ~AdLoader() = default;
    virtual const std::string& unit() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;

    AdEvent<std::shared_ptr<const NativeContentAd>> OnContentAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad; // message
    AdEvent<std::shared_ptr<const NativeAppInstallAd>> OnAppInstallAdLoaded;
};

class AdMobClient {
public:
    virtual ~AdMobClient() = default;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit, AdMobFormat slot) = 0;
    // The client's single rewarded-video object: the same on every call.
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
    virtual std::shared_ptr<AdLoader> createNativeLoader(const std::string& unit, NativeAdTypes types) = 0;
};

// ------------------------------------------------------------- Mobvista

enum class MobvistaAdCategory { All = 0 };

struct MobvistaInterstitialUnit {
    std::string adUnitId;
    MobvistaAdCategory category = MobvistaAdCategory::All;
};

struct MobvistaRewardData {
    std::string rewardName;
    float rewardAmount = 0;
    bool converted = false;
    std::string text() const; // the client's text form
};

class MobvistaClient {
public:
    virtual ~MobvistaClient() = default;
    // The API key is a secret: no implementation may log, print or record it.
    virtual void configure(const std::string& appId, const std::string& apiKey) = 0;
    virtual void loadInterstitialPlugin(const std::vector<MobvistaInterstitialUnit>& units) = 0;
    virtual void requestInterstitial(const std::string& unit) = 0;
    virtual void showInterstitial(const std::string& unit) = 0;
    virtual void loadRewardedPlugin(const std::vector<std::string>& units) = 0;
    virtual void requestRewardedVideo(const std::string& unit) = 0;
    virtual bool isVideoReady(const std::string& unit) const = 0;
    virtual void showRewardedVideo(const std::string& unit, const std::string& rewardId, const std::string& userId) = 0;
    virtual void deleteCachedVideos(const std::string& unit) = 0;

    AdEvent<> onInterstitialLoadedEvent;
    AdEvent<const std::string&> onInterstitialFailedEvent; // error message
    AdEvent<> onInterstitialShownEvent;
    AdEvent<const std::string&> onInterstitialShownFailedEvent; // unit id
    AdEvent<> onInterstitialClickedEvent;
    AdEvent<> onInterstitialDismissedEvent;
    AdEvent<const std::string&> onRewardedVideoLoadedEvent;      // unit id
    AdEvent<const std::string&> onRewardedVideoFailedEvent;      // error message
    AdEvent<const std::string&> onRewardedVideoShownFailedEvent; // unit id
    AdEvent<> onRewardedVideoShownEvent;
    AdEvent<const std::string&> onRewardedVideoClickedEvent; // text
    AdEvent<const MobvistaRewardData&> onRewardedVideoClosedEvent;
};

// --------------------------------------------------------------- Kinora

enum class KinoraShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class KinoraClient {
public:
    using ResultCallback = std::function<void(KinoraShowResult)>;
    virtual ~KinoraClient() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // `onResult` (may be empty) runs when the placement ends.
    virtual void show(const std::string& placement, ResultCallback onResult) = 0;
};

// ------------------------------------------------------------ analytics

enum class AnalyticsGender { Male = 0, Female = 1, Unknown = 2 };

template <>
struct EnumNames<AnalyticsGender> {
    static constexpr const char* names[] = {"Male", "Female", "Unknown"};
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name) = 0;
    virtual void setUserGender(AnalyticsGender gender) = 0;
    virtual void setUserBirthYear(int year) = 0;
};

} // namespace gw
