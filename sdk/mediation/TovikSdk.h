// The studio's ad mediator: the app's single persistent mediator, its start-up
// download of the ad-sequence document, the set-up of every network its
// sequences name, banner and store links, and the playback of sequences with
// their two fall-backs.
#pragma once

#include "platform/core/AliveToken.h"
#include "platform/core/ComponentDecl.h"
#include "platform/core/Routine.h"
#include "sdk/mediation/AdMob.h"
#include "sdk/mediation/AdSequence.h"
#include "sdk/mediation/BannerSize.h"
#include "sdk/mediation/MobvistaTovik.h"
#include "sdk/native/AppInstallThings.h"
#include "sdk/native/ContentAdThings.h"
#include "sdk/settings/SecretText.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class CrossPromo;

class TovikSdk : public Component {
public:
    TovikSdk();
    ~TovikSdk() override;

    // The app's single mediator. With none registered yet, the first mediator
    // among the loaded objects becomes it (and is kept across scene loads).
    // Null when there is no mediator at all.
    static TovikSdk* Instance(Context& ctx);

    // ---- scene settings ----
    std::string JsonAddress; // empty: no download
    std::vector<AdSequence> adSequences;
    bool admobBanner = false;
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    AdPosition admobBannerPosition = AdPosition::Top;
    std::string gpMoreFunURL;
    std::string gpAdmobBannerID, gpAdmobInterstitialID, gpAdmobHouseInterstitialID, gpAdmobRewardedID;
    std::string gpKinoraAdsID;
    std::string gpNativeAdvancedID;
    std::string gpMobVistaAppID = "936477";
    SecretText gpMobVistaApiKey; // unset: the app's setting
    std::string gpMobVistaInterstitialID = "51733";
    std::string gpMobVistaRewardedID = "75375";
    std::string amAdmobBannerID, amAdmobInterstitialID, amAdmobHouseInterstitialID, amAdmobRewardedID;
    std::string aSMoreFunURL, aSRateUsURL, aSAdmobBannerID, aSAdmobInterstitialID, aSAdmobHouseInterstitialID,
        aSAdmobRewardedID, aSKinoraAdsID, aSNativeAdvancedID, asMobVistaAppID;
    SecretText asMobVistaApiKey;
    std::string asMobVistaInterstitialID, asMobVistaRewardedID;
    std::string TovikCrossPromo = "TovikCrossPromo"; // the cross-promotion template

    // ---- what the game reads ----
    InterstitalState DoneWithAds = InterstitalState::Unknown;
    std::unique_ptr<AdMob> adMob;

    // ---- native ads: captured by the poll, taken by a presenter ----
    AppInstallThings appInstallAdStorage;
    ContentAdThings contentAdStorage;
    std::shared_ptr<const NativeAppInstallAd> nativeappinstalltemp;
    std::shared_ptr<const NativeContentAd> nativecontentadtemp;
    bool NativeAppInstallAdReady = false;
    bool NativeContentAdReady = false;

    // ---- moments ----
    void awake() override;
    void onEnable() override;
    void update() override; // the native-ad poll

    // ---- set-up ----
    void initialize();
    void initializeAdmobBanner();
    void ShowBanner();
    void HideBanner();
    std::string MoreFunURL();
    std::string RateUsURL();
    void LogScreen(std::string title);
    void SetGenderAge(AnalyticsGender gender, int age);
    void RequestMobVistaInterstitial();
    void RequestMobVistaRewarded();
    void RequestNativeAdvanced();
    void RequestNativeAdvancedDelayed();
    void GetAppInstallData();
    void GetContentAdData();

    // Named delayed calls, run by name 5 s (scaled) after they are scheduled.
    void DelayedMobvistaInterStitailRequest();
    void DelayMobvistaRewardedRequest();
    void DelayedAdmobInterstitialReload();
    void DelayedAdmobHouseInterstitialReload();

    // ---- playback ----
    void ShowSequence(int sequenceId);
    bool showAdNetwork(AdNetwork network);
    bool ShowAdmobRewardedVideo();
    bool ShowKinoraAd();
    bool ShowKinoraRewardedAd();
    bool ShowMobVistaInterstitial();
    bool ShowMobVistaRewarded();
    bool isKinoraRewardedAvailable();

    // ---- for tests and the console ----
    bool isInitialized() const { return initialized; }
    AdNetwork currentNetwork() const { return currNetwork; }
    CrossPromo* crossPromotion() const;
    MobvistaTovik& mobvistaAdapter() { return *mobvista; }
    const AllGamesData& downloadedDocument() const { return Gameslist; }

    static void describe(Describe<TovikSdk>& d);

private:
    Routine FecthJsonForNewAdsequence();
    void initAdNetwork(AdNetwork network);
    void initializeKinoraAds();
    void mobvistaConfigurationStep();
    void ShowFailover(AdNetwork current, AdNetwork failOver, AdNetwork failOver2);
    bool ShowAdmobInterstitial();
    bool ShowAdmobHouseInterstitial();
    bool showTovikInterstitial();
    void HandleShowResult(KinoraShowResult result);
    void placeCrossPromo();
    // Whether an AdMob request for this working id would name a unit.
    bool hasAdmobUnit(const std::string& workingId) const;
    void info(const std::string& text);

    // Build constants: the store and the rate-link prefixes (from the app's settings).
    AndroidStore androidStore = AndroidStore::Google;
    std::string gpRateUsURL;
    std::string amRateUsURL;

    bool initialized = false;
    bool fetchStarted = false;
    std::string bundleIdentifier;
    std::string MobVistaAppID, MobVistaApiKey, MobVistaInterstitialID, MobVistaRewardedID;
    std::string moreFunURL, rateUsURL;
    std::string admobBannerID, admobInterstitialID, admobHouseInterstitialID, admobRewardedID;
    std::string kinoraAdsID;
    bool initAdmobBanner = false, initAdmobInterstitial = false, initAdmobHouseInterstitial = false,
         initAdmobRewarded = false;
    Ref<CrossPromo> crossPromo;
    std::unique_ptr<MobvistaTovik> mobvista;
    AllGamesData Gameslist;
    AdNetwork currNetwork = AdNetwork::EMPTY;
    AliveToken alive_;
};

} // namespace gw
