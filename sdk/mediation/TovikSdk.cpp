// The mediator's set-up: single instance, start-up download, initialization
// of the store links, ids and networks, delayed requests, banner and analytics.
#include "sdk/mediation/TovikSdk.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/App.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/net/Net.h"
#include "sdk/common/RunServices.h"
#include "sdk/mediation/AdSequenceDocument.h"
#include "sdk/promo/CrossPromo.h"
#include "sdk/settings/TovikSettings.h"

namespace gw {

namespace {
// The class-wide single mediator of the run.
struct TovikSdkInstance {
    // Held through the context's statics, so each context has its own mediator. It is filled by
    // whichever comes first, `awake` or `Instance`.
    Ref<TovikSdk> instance;
};

// The wait between preparing a Mobvista unit and requesting it, giving the plug-in time to load.
constexpr float reloadDelay = 5;
} // namespace

// Both adapters exist from construction on, so their members can be reached at once, but they do
// nothing until `awake` binds them to the clients.
TovikSdk::TovikSdk() : adMob(std::make_unique<AdMob>()), mobvista(std::make_unique<MobvistaTovik>()) {}

TovikSdk::~TovikSdk() = default;

void TovikSdk::info(const std::string& text) { ctx().log().info(text); }

// Null until set-up has placed the cross-promotion, and also afterwards if placing it failed.
CrossPromo* TovikSdk::crossPromotion() const { return crossPromo.get(); }

// Can be called before the mediator's own `awake`: it then looks the object up in the scene,
// registers it and keeps it across scene loads. It does not start the download; `awake` sees from
// `fetchStarted` that this is still to be done. Returns null when there is no mediator, and
// searches again on the next call.
TovikSdk* TovikSdk::Instance(Context& ctx) {
    auto& single = ctx.statics<TovikSdkInstance>();
    if (!single.instance) {
        if (TovikSdk* found = ctx.findObjectOfType<TovikSdk>()) {
            single.instance = found;
            ctx.dontDestroyOnLoad(found->gameObject());
        }
    }
    return single.instance.get();
}

// ------------------------------------------------------------------ moments

void TovikSdk::awake() {
    // Binds the adapters and fills in the build's values before anything is started, since the
    // start-up routine may run set-up straight away and set-up reads the store, the link bases and
    // the ids.
    const TovikSettings& settings = tovikSettings(ctx());
    adMob->bind(ctx());
    mobvista->bind(ctx(), settings.mobvistaApiKey);
    // Values the build brings: the key default, the store, the rate-link bases.
    if (!gpMobVistaApiKey.assigned) gpMobVistaApiKey.value = settings.mobvistaApiKey;
    // The store and the link bases from the settings replace whatever these members held. The
    // address below is replaced only if the settings carry one.
    androidStore = settings.store;
    gpRateUsURL = settings.googlePlayWebBase + "/store/apps/details?id=";
    amRateUsURL = settings.amazonWebBase + "/gp/mas/dl/android?p=";
    if (settings.jsonAddress) JsonAddress = *settings.jsonAddress;

    // Needed before the routine starts: it is compared with the document's bundle ids and appended
    // to the rate link.
    bundleIdentifier = ctx().app().applicationIdentifier();
    auto& single = ctx().statics<TovikSdkInstance>();
    if (!single.instance) {
        // Registered before the routine starts, so code that calls `Instance` during set-up gets
        // this object and no search is made.
        single.instance = this;
        fetchStarted = true;
        startRoutine(FecthJsonForNewAdsequence());
        ctx().dontDestroyOnLoad(gameObject());
    } else if (single.instance.get() != this) {
        // A later copy removes its whole game object and never starts a download, so the first
        // mediator keeps its sequences and their turn state.
        ctx().destroy(gameObject());
    } else if (!fetchStarted) {
        // Registered through Instance() by another object's creation before
        // this one's: without this the run would never initialize its ads.
        fetchStarted = true;
        startRoutine(FecthJsonForNewAdsequence());
    }
}

void TovikSdk::onEnable() {
    // These four callbacks keep `DoneWithAds` at the latest AdMob interstitial event. An ad that
    // loads, is shown and is closed takes it through Loaded (1), Shown (3) and Closed (4); a
    // failure sets NotLoaded (2).
    adMob->InterstitialShown.push_back([this] {
        DoneWithAds = InterstitalState::Shown;
        info("Interstial is showing sdk");
    });
    adMob->InterstitialFailed.push_back([this] {
        DoneWithAds = InterstitalState::NotLoaded;
        info("Interstial is is Unknown Condition");
    });
    adMob->InterstitialLoaded.push_back([this] {
        DoneWithAds = InterstitalState::Loaded;
        info("Sdk Interstitial Loaded");
    });
    adMob->InterstitialClosed.push_back([this] {
        DoneWithAds = InterstitalState::Closed;
        info("Interstial is closed sdk");
    });
}

// ------------------------------------------------------- start-up download

Routine TovikSdk::FecthJsonForNewAdsequence() {
    // Each way out of this routine calls initialize exactly once, whether the document is absent,
    // unreachable, refused, meant for other apps or applied. Ads are therefore set up even without
    // a network, using the sequences entered in the scene. With no address, set-up runs before the
    // first wait.
    if (JsonAddress.empty()) {
        initialize();
        co_await nextFrame();
        co_return;
    }
    // The shared pointer keeps the request alive across the frames spent waiting in the loop
    // below.
    std::shared_ptr<WebRequest> www = runNet(ctx()).get(JsonAddress, WebRequest::Kind::Text);
    while (!www->isDone()) co_await nextFrame();
    if (!www->error().empty()) {
        info("Error in Fetching Json :  " + www->error());
        initialize();
        co_return;
    }
    // Read into a local record, so `Gameslist` changes only for an accepted document.
    AllGamesData document;
    AdSequenceReadResult read = readAdSequenceDocument(www->text(), document);
    if (!read.ok) {
        // The studio's server sent something that is not a usable document:
        // the built-in sequences stay in force.
        ctx().log().error("Ad sequence document from " + JsonAddress + " ignored: " + read.why);
        initialize();
        co_return;
    }
    // Kept even if this app is not in the list; what the mediator plays is `adSequences`, which
    // changes only on a match below.
    Gameslist = std::move(document);
    for (const std::string& id : Gameslist.AllBundleIds) {
        // The comparison is exact, including letter case. Without a match the loop simply ends and
        // the built-in sequences stay in force.
        if (id != bundleIdentifier) continue;
        // Copies all sequences at once, so the document replaces the built-in ones rather than
        // adding to them. The copies start at entry 0 with the first turn still pending.
        adSequences = Gameslist.Adsequence;
        for (const std::string& note : read.notes) info("Ad sequence document: " + note);
        info("Ad Sequence override from + " + JsonAddress);
        // One match is enough; going on would copy the sequences and log the notes again for a
        // repeated id.
        break;
    }
    initialize();
}

// --------------------------------------------------------------- set-up

void TovikSdk::initialize() {
    // Set-up happens once per mediator. Sequences changed after it are not visited here again, so
    // a network named only in them would not be initialized.
    if (initialized) return;
    if (androidStore == AndroidStore::Amazon) {
        rateUsURL = amRateUsURL + bundleIdentifier;
        // On Amazon the "more" link is the app's own rate link with a parameter added, so the rate
        // link must be built first. This branch assigns no Mobvista or Kinora ids.
        moreFunURL = rateUsURL + "&showAll=1";
        admobBannerID = amAdmobBannerID;
        admobInterstitialID = amAdmobInterstitialID;
        admobHouseInterstitialID = amAdmobHouseInterstitialID;
        admobRewardedID = amAdmobRewardedID;
    } else {
        RequestNativeAdvanced();
        moreFunURL = gpMoreFunURL;
        // The base ends in "id=", so the application identifier completes it: com.example.game
        // gives a link ending in "details?id=com.example.game".
        rateUsURL = gpRateUsURL + bundleIdentifier;
        admobBannerID = gpAdmobBannerID;
        admobInterstitialID = gpAdmobInterstitialID;
        admobHouseInterstitialID = gpAdmobHouseInterstitialID;
        admobRewardedID = gpAdmobRewardedID;
        MobVistaAppID = gpMobVistaAppID;
        MobVistaApiKey = gpMobVistaApiKey.value;
        MobVistaInterstitialID = gpMobVistaInterstitialID;
        MobVistaRewardedID = gpMobVistaRewardedID;
        kinoraAdsID = gpKinoraAdsID;
    }
    placeCrossPromo();
    // From here on the working ids chosen above are used, so both the banner and the networks must
    // come after the store branch.
    if (admobBanner) initializeAdmobBanner();
    // Visits each rotation entry and both fall-backs of each sequence. For rotation {1, 3, 1} with
    // fall-backs 7 and 0 there are five calls: the first 1 requests the AdMob interstitial, 3 and
    // 0 need nothing, the second 1 is stopped by its flag, and 7 sets up Mobvista.
    for (std::size_t s = 0; s < adSequences.size(); ++s) {
        const AdSequence& seq = adSequences[s];
        for (std::size_t i = 0; i < seq.adSequence.size(); ++i) initAdNetwork(seq.adSequence[i]);
        initAdNetwork(seq.failOver);
        initAdNetwork(seq.failOver2);
    }
    // Raised last, because hasAdmobUnit takes it as the sign that the working ids have been
    // assigned.
    initialized = true;
}

// Places a copy of the template under the mediator's object, so that it goes along when that
// object is kept across scene loads. A failure is logged with its reason and does not stop set-up.
void TovikSdk::placeCrossPromo() {
    std::string why;
    GameObject* copy = spawnTemplate(ctx(), TovikCrossPromo, &gameObject(), why);
    CrossPromo* found = nullptr;
    if (copy) {
        // At the world origin with no rotation, whatever the mediator's pose.
        copy->transform().setPosition({0, 0, 0});
        copy->transform().setEulerAngles({0, 0, 0});
        // The component may sit on a child of the template, so the whole copy is searched, root
        // first, with an explicit stack. The search ends at the first hit; among siblings the last
        // one is looked at first, as it is on top of the stack.
        std::vector<GameObject*> stack{copy};
        while (!stack.empty() && !found) {
            GameObject* o = stack.back();
            stack.pop_back();
            found = o->getComponent<CrossPromo>();
            for (auto& c : o->children()) stack.push_back(c.get());
        }
        if (!found) why = "the template has no CrossPromo component";
    }
    // Assigned on failure too, so the pointer is null rather than left over from before.
    crossPromo = found;
    if (!found)
        ctx().log().error("TovikSdk: cannot place the cross-promotion \"" + TovikCrossPromo + "\": " + why +
                          "; TOVIKINTERSTITIAL shows nothing");
}

// Called from set-up when `admobBanner` is set, and also offered as an operation for scenes that
// want the banner later. The flag makes further calls do nothing.
void TovikSdk::initializeAdmobBanner() {
    if (initAdmobBanner) return;
    auto size = static_cast<std::int32_t>(admobBannerSize);
    // The cast relies on both size enumerations using the same numbers. The stored setting can be
    // any integer, so values outside 0 to 4 make no request.
    if (size >= 0 && size <= 4) adMob->RequestBanner(admobBannerID, static_cast<AdSize>(size), admobBannerPosition);
    initAdmobBanner = true;
}

// Prepares one source and may be called many times for the same one. The AdMob cases use a flag
// each, so only the first mention sends a request; the Mobvista cases configure once but prepare
// and schedule a request for each mention, which is why the document limits bound the total number
// of entries.
void TovikSdk::initAdNetwork(AdNetwork network) {
    switch (network) {
    case AdNetwork::ADMOBINTERSTITIAL:
        if (!initAdmobInterstitial) adMob->RequestInterstitial(admobInterstitialID), initAdmobInterstitial = true;
        break;
    case AdNetwork::ADMOBHOUSEINTERSTITIAL:
        if (!initAdmobHouseInterstitial)
            adMob->RequestHouseInterstitial(admobHouseInterstitialID), initAdmobHouseInterstitial = true;
        break;
    case AdNetwork::ADMOBREWARDEDVIDEO:
        if (!initAdmobRewarded) adMob->RequestRewardBasedVideo(admobRewardedID), initAdmobRewarded = true;
        break;
    case AdNetwork::KinoraVideo:
    // Both Kinora sources share one client and one id, so either of them initializes it for both.
    case AdNetwork::KinoraRewardedVideo: initializeKinoraAds(); break;
    case AdNetwork::MobvistaINTERSTITIAL:
        // Has to precede the plug-in load below, because it attaches the handlers and configures
        // the client.
        mobvistaConfigurationStep();
        if (MobVistaInterstitialID.empty()) {
            info("Mobvista ID missing");
        } else {
            mobvista->initializeMobVistaInterstitial(MobVistaInterstitialID);
            // The method is named by a string, so renaming it means changing this text as well;
            // the compiler will not notice a mismatch.
            Invoke("DelayedMobvistaInterStitailRequest", reloadDelay);
        }
        break;
    case AdNetwork::MobvistaRewarded:
        mobvistaConfigurationStep();
        if (MobVistaRewardedID.empty()) {
            info("Mobvista Rewarded Missing");
        } else {
            mobvista->initializeMobVistaRewarded(MobVistaRewardedID);
            Invoke("DelayMobvistaRewardedRequest", reloadDelay);
        }
        break;
    default: break; // EMPTY, TOVIKINTERSTITIAL, values outside the enumeration
    }
}

// Configures Mobvista at the first entry that needs it. With the app id or the key missing it
// stays unconfigured, and each further Mobvista entry checks and logs again.
void TovikSdk::mobvistaConfigurationStep() {
    if (mobvista->MobvistaConfigured) return;
    if (MobVistaAppID.empty() || MobVistaApiKey.empty())
        info("Mobvista Essentials Missing");
    else
        mobvista->initMobvistaConfig(MobVistaAppID, MobVistaApiKey);
}

// Needs no flag of its own, because the client reports whether it is already initialized; repeated
// calls therefore do nothing.
void TovikSdk::initializeKinoraAds() {
    KinoraClient& kinora = ctx().get<AdNetworks>().kinora();
    if (kinora.isSupported() && !kinora.isInitialized()) kinora.initialize(kinoraAdsID);
}

// ------------------------------------------------------ delayed requests

void TovikSdk::DelayedMobvistaInterStitailRequest() {
    mobvista->requestMobVistaInterstitial(MobVistaInterstitialID);
    info("Mobvista Reqeusted");
}

void TovikSdk::DelayMobvistaRewardedRequest() { mobvista->requestMobVistaRewarded(MobVistaRewardedID); }

// Checks the unit when the reload actually runs, not when it was scheduled, so a call before
// set-up has finished sends no request.
void TovikSdk::DelayedAdmobInterstitialReload() {
    if (hasAdmobUnit(admobInterstitialID)) adMob->RequestInterstitial(admobInterstitialID);
}

void TovikSdk::DelayedAdmobHouseInterstitialReload() {
    if (hasAdmobUnit(admobHouseInterstitialID)) adMob->RequestHouseInterstitial(admobHouseInterstitialID);
}

// False until set-up has finished, even on a development build. After that, an empty id is
// accepted only on a development build.
bool TovikSdk::hasAdmobUnit(const std::string& workingId) const {
    // Set-up gives the working ids; a debug build asks for the network's test
    // unit whatever the id.
    return initialized && (!workingId.empty() || ctx().app().isDevelopmentBuild());
}

void TovikSdk::RequestMobVistaInterstitial() { mobvista->requestMobVistaInterstitial(gpMobVistaInterstitialID); }
void TovikSdk::RequestMobVistaRewarded() { mobvista->requestMobVistaRewarded(MobVistaRewardedID); }

// ------------------------------------------------- banner, links, analytics

void TovikSdk::ShowBanner() {
    // `bannerView` is null until a banner has been requested, so a game may call this with banners
    // switched off.
    if (adMob->bannerView) adMob->ShowAdmobBanner();
}

void TovikSdk::HideBanner() {
    if (adMob->bannerView) adMob->HideAdmobBanner();
}

// Both links are chosen during set-up, so ask for them only after the start-up routine has
// finished.
std::string TovikSdk::MoreFunURL() { return moreFunURL; }
std::string TovikSdk::RateUsURL() { return rateUsURL; }

// The title itself becomes the event name; no separate screen event is used.
void TovikSdk::LogScreen(std::string title) { ctx().get<AdNetworks>().analytics().logEvent(title); }

void TovikSdk::SetGenderAge(AnalyticsGender gender, int age) {
    Analytics& analytics = ctx().get<AdNetworks>().analytics();
    analytics.setUserGender(gender);
    // Analytics takes a birth year, so the age is subtracted from the device's local year: age 30
    // in 2024 gives 1994.
    analytics.setUserBirthYear(ctx().app().localYear() - age);
}

// ------------------------------------------------------------ description

void TovikSdk::describe(Describe<TovikSdk>& d) {
    d.purpose("The studio's ad mediator: the first one of the run is kept across scene loads; it downloads the "
              "ad-sequence document from `JsonAddress`, sets up every ad network the sequences name with the ids of "
              "the store the build is for (`gp...` Google Play, `am...` Amazon, `aS...`/`as...` iOS) and plays "
              "sequences (`ShowSequence(n)`) with their fall-backs.")
        .reacts(Moment::Creation, "becomes the app's single mediator and starts the download (without an address it "
                                  "sets up at once); a later copy destroys its own object.")
        .special("TovikCrossPromo", "the default of `TovikCrossPromo`: the template of the cross-promotion "
                                    "interstitial placed under the mediator's object.")
        .note("`DoneWithAds` tells the game how the last interstitial went (`myads` waits on it). The Mobvista API "
              "keys are never shown: reading them gives \"(hidden)\".");
    // Lists the settings per store but not the working ids such as `admobInterstitialID`, which
    // set-up overwrites from them. The delayed requests appear as operations under the same names
    // that the Invoke calls use, so the spellings have to stay in step.
    d.field("JsonAddress", &TovikSdk::JsonAddress)
        .field("adSequences", &TovikSdk::adSequences)
        .field("admobBanner", &TovikSdk::admobBanner)
        .field("admobBannerSize", &TovikSdk::admobBannerSize)
        .field("admobBannerPosition", &TovikSdk::admobBannerPosition)
        .field("gpMoreFunURL", &TovikSdk::gpMoreFunURL)
        .field("gpAdmobBannerID", &TovikSdk::gpAdmobBannerID)
        .field("gpAdmobInterstitialID", &TovikSdk::gpAdmobInterstitialID)
        .field("gpAdmobHouseInterstitialID", &TovikSdk::gpAdmobHouseInterstitialID)
        .field("gpAdmobRewardedID", &TovikSdk::gpAdmobRewardedID)
        .field("gpKinoraAdsID", &TovikSdk::gpKinoraAdsID)
        .field("gpNativeAdvancedID", &TovikSdk::gpNativeAdvancedID)
        .field("gpMobVistaAppID", &TovikSdk::gpMobVistaAppID)
        .field("gpMobVistaApiKey", &TovikSdk::gpMobVistaApiKey)
        .field("gpMobVistaInterstitialID", &TovikSdk::gpMobVistaInterstitialID)
        .field("gpMobVistaRewardedID", &TovikSdk::gpMobVistaRewardedID)
        .field("amAdmobBannerID", &TovikSdk::amAdmobBannerID)
        .field("amAdmobInterstitialID", &TovikSdk::amAdmobInterstitialID)
        .field("amAdmobHouseInterstitialID", &TovikSdk::amAdmobHouseInterstitialID)
        .field("amAdmobRewardedID", &TovikSdk::amAdmobRewardedID)
        .field("aSMoreFunURL", &TovikSdk::aSMoreFunURL)
        .field("aSRateUsURL", &TovikSdk::aSRateUsURL)
        .field("aSAdmobBannerID", &TovikSdk::aSAdmobBannerID)
        .field("aSAdmobInterstitialID", &TovikSdk::aSAdmobInterstitialID)
        .field("aSAdmobHouseInterstitialID", &TovikSdk::aSAdmobHouseInterstitialID)
        .field("aSAdmobRewardedID", &TovikSdk::aSAdmobRewardedID)
        .field("aSKinoraAdsID", &TovikSdk::aSKinoraAdsID)
        .field("aSNativeAdvancedID", &TovikSdk::aSNativeAdvancedID)
        .field("asMobVistaAppID", &TovikSdk::asMobVistaAppID)
        .field("asMobVistaApiKey", &TovikSdk::asMobVistaApiKey)
        .field("asMobVistaInterstitialID", &TovikSdk::asMobVistaInterstitialID)
        .field("asMobVistaRewardedID", &TovikSdk::asMobVistaRewardedID)
        .field("TovikCrossPromo", &TovikSdk::TovikCrossPromo)
        .field("DoneWithAds", &TovikSdk::DoneWithAds)
        .field("NativeAppInstallAdReady", &TovikSdk::NativeAppInstallAdReady)
        .field("NativeContentAdReady", &TovikSdk::NativeContentAdReady)
        .op("ShowSequence", &TovikSdk::ShowSequence)
        .op("ShowBanner", &TovikSdk::ShowBanner)
        .op("HideBanner", &TovikSdk::HideBanner)
        .op("MoreFunURL", &TovikSdk::MoreFunURL)
        .op("RateUsURL", &TovikSdk::RateUsURL)
        .op("LogScreen", &TovikSdk::LogScreen)
        .op("RequestMobVistaInterstitial", &TovikSdk::RequestMobVistaInterstitial)
        .op("RequestMobVistaRewarded", &TovikSdk::RequestMobVistaRewarded)
        .op("initializeAdmobBanner", &TovikSdk::initializeAdmobBanner)
        .op("RequestNativeAdvanced", &TovikSdk::RequestNativeAdvanced)
        .op("RequestNativeAdvancedDelayed", &TovikSdk::RequestNativeAdvancedDelayed)
        .op("DelayedMobvistaInterStitailRequest", &TovikSdk::DelayedMobvistaInterStitailRequest)
        .op("DelayMobvistaRewardedRequest", &TovikSdk::DelayMobvistaRewardedRequest)
        .op("DelayedAdmobInterstitialReload", &TovikSdk::DelayedAdmobInterstitialReload)
        .op("DelayedAdmobHouseInterstitialReload", &TovikSdk::DelayedAdmobHouseInterstitialReload)
        .op("ShowAdmobRewardedVideo", &TovikSdk::ShowAdmobRewardedVideo)
        .op("ShowKinoraAd", &TovikSdk::ShowKinoraAd)
        .op("ShowKinoraRewardedAd", &TovikSdk::ShowKinoraRewardedAd)
        .op("ShowMobVistaInterstitial", &TovikSdk::ShowMobVistaInterstitial)
        .op("ShowMobVistaRewarded", &TovikSdk::ShowMobVistaRewarded)
        .op("isKinoraRewardedAvailable", &TovikSdk::isKinoraRewardedAvailable);
}

GW_COMPONENT(TovikSdk)

} // namespace gw
