// The mediator's playback: one turn of a sequence, the two fall-backs, and
// the per-network show calls with the loads each keeps going.
#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/promo/CrossPromo.h"

namespace gw {

namespace {
constexpr float reloadDelay = 5;
const std::string kinoraVideo = "video";
const std::string kinoraRewarded = "rewardedVideo";
} // namespace

void TovikSdk::ShowSequence(int sequenceId) {
    // Ids outside the sequences (also below 0) are ignored without a word.
    if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
    AdSequence& seq = adSequences[sequenceId];
    // Scene data may leave a rotation empty; it plays as one ad-free entry.
    const int length = seq.adSequence.empty() ? 1 : static_cast<int>(seq.adSequence.size());
    const int at = seq.Count() >= 0 && seq.Count() < length ? seq.Count() : 0;
    currNetwork = seq.adSequence.empty() ? AdNetwork::EMPTY : seq.adSequence[at];
    info(std::to_string(seq.Count()));
    if (seq.skipFirst && seq.IsFirst()) return;
    seq.setCount((at + 1) % length);
    info(std::to_string(seq.Count()));
    info(adNetworkName(currNetwork));
    if (showAdNetwork(currNetwork))
        info("Network Shown Successfully");
    else
        ShowFailover(currNetwork, seq.failOver, seq.failOver2);
}

void TovikSdk::ShowFailover(AdNetwork current, AdNetwork failOver, AdNetwork failOver2) {
    info("Failed: " + adNetworkName(current));
    if (failOver == current) return;
    bool result = showAdNetwork(failOver);
    info(std::string("fail over result ") + (result ? "True" : "False"));
    if (!result && failOver2 != failOver) showAdNetwork(failOver2);
}

bool TovikSdk::showAdNetwork(AdNetwork network) {
    switch (network) {
    case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
    case AdNetwork::ADMOBHOUSEINTERSTITIAL: return ShowAdmobHouseInterstitial();
    case AdNetwork::TOVIKINTERSTITIAL: return showTovikInterstitial();
    case AdNetwork::ADMOBREWARDEDVIDEO: return ShowAdmobRewardedVideo();
    case AdNetwork::KinoraVideo: return ShowKinoraAd();
    case AdNetwork::KinoraRewardedVideo: return ShowKinoraRewardedAd();
    case AdNetwork::MobvistaINTERSTITIAL: info("Looking for MObvista inter"); return ShowMobVistaInterstitial();
    case AdNetwork::MobvistaRewarded: info("Looking for MObvista reward"); return ShowMobVistaRewarded();
    default: return true; // EMPTY and values outside the enumeration show nothing and count as shown
    }
}

// A unit that has not loaded is dropped and asked for anew, shown or not
// (the reload itself waits for set-up to have given the unit an id).
bool TovikSdk::ShowAdmobInterstitial() {
    bool shown = adMob->ShowInterstitial();
    Invoke("DelayedAdmobInterstitialReload", reloadDelay);
    return shown;
}

bool TovikSdk::ShowAdmobHouseInterstitial() {
    bool shown = adMob->ShowHouseInterstitial();
    Invoke("DelayedAdmobHouseInterstitialReload", reloadDelay);
    return shown;
}

bool TovikSdk::ShowAdmobRewardedVideo() {
    bool shown = false;
    if (adMob->rewardBasedVideo && adMob->rewardBasedVideo->IsLoaded()) {
        adMob->rewardBasedVideo->Show();
        shown = true;
    }
    // A turn before set-up (or with no unit in the scene) asks for nothing:
    // a request without a unit can never load.
    if (hasAdmobUnit(admobRewardedID)) adMob->RequestRewardBasedVideo(admobRewardedID);
    return shown;
}

bool TovikSdk::showTovikInterstitial() {
    // Counted as shown whatever the cross-promotion has (or whether it exists).
    if (CrossPromo* promo = crossPromo.get()) promo->showTovikAds();
    return true;
}

bool TovikSdk::ShowKinoraAd() {
    KinoraClient& kinora = ctx().get<AdNetworks>().kinora();
    bool shown = false;
    if (kinora.isReady(kinoraVideo)) {
        kinora.show(kinoraVideo, {});
        shown = true;
    }
    info("Kinora ID: " + kinoraAdsID);
    return shown;
}

bool TovikSdk::ShowKinoraRewardedAd() {
    KinoraClient& kinora = ctx().get<AdNetworks>().kinora();
    bool shown = false;
    if (kinora.isReady(kinoraRewarded)) {
        kinora.show(kinoraRewarded, alive_.guard([this](KinoraShowResult r) { HandleShowResult(r); }));
        shown = true;
    }
    info("Kinora ID: " + kinoraAdsID);
    return shown;
}

bool TovikSdk::isKinoraRewardedAvailable() { return ctx().get<AdNetworks>().kinora().isReady(kinoraRewarded); }

void TovikSdk::HandleShowResult(KinoraShowResult result) {
    switch (result) {
    case KinoraShowResult::Finished: info("The ad was successfully shown."); break;
    case KinoraShowResult::Skipped: info("The ad was skipped before reaching the end."); break;
    case KinoraShowResult::Failed: ctx().log().error("The ad failed to be shown."); break;
    }
}

// A Mobvista unit is asked for again only after a show; one that has not
// loaded keeps failing over until the client reports a load.
bool TovikSdk::ShowMobVistaInterstitial() {
    if (!mobvista->MobvistaInterstitialLoaded) return false;
    mobvista->showInterstitial(MobVistaInterstitialID);
    Invoke("DelayedMobvistaInterStitailRequest", reloadDelay);
    return true;
}

bool TovikSdk::ShowMobVistaRewarded() {
    if (!mobvista->MobvistaRewardedLoaded) return false;
    mobvista->ShowMobVistaRewarded(MobVistaRewardedID);
    Invoke("DelayMobvistaRewardedRequest", reloadDelay);
    return true;
}

} // namespace gw
