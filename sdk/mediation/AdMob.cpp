// The AdMob adapter's requests, shows and event handlers.
#include "sdk/mediation/AdMob.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"
#include "sdk/native/TextCut.h"

#include <cstdio>

namespace gw {

namespace {
void invokeAll(const std::vector<std::function<void()>>& list) {
    auto snapshot = list;
    for (auto& f : snapshot)
        if (f) f();
}

// A double in its general decimal form: up to 15 significant digits, trailing zeros dropped,
// plain while the decimal exponent lies in -5..14 and written as 1.25E+20 / 1E-05 beyond.
std::string doubleText(double v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.15G", v);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}
// A native ad's texts come from outside: whatever bytes the network sent, the
// SDK keeps only valid UTF-8 (a broken sequence becomes U+FFFD), so no widget
// and no reader of the texts ever sees anything else. The ad's pictures and
// views are shared with the network's ad, not copied.
std::shared_ptr<const NativeAppInstallAd> withValidTexts(std::shared_ptr<const NativeAppInstallAd> ad) {
    if (!ad) return ad;
    auto copy = std::make_shared<NativeAppInstallAd>(*ad);
    for (std::string* t : {&copy->headline, &copy->body, &copy->callToAction, &copy->price, &copy->store})
        *t = validUtf8(*t);
    return copy;
}

std::shared_ptr<const NativeContentAd> withValidTexts(std::shared_ptr<const NativeContentAd> ad) {
    if (!ad) return ad;
    auto copy = std::make_shared<NativeContentAd>(*ad);
    for (std::string* t : {&copy->headline, &copy->body, &copy->advertiser}) *t = validUtf8(*t);
    return copy;
}
} // namespace

AdMob::AdMob() = default;

void AdMob::bind(Context& ctx) {
    ctx_ = &ctx;
    client_ = &ctx.get<AdNetworks>().admob();
}

template <class F>
auto AdMob::guard(F f) {
    return alive_.guard(f);
}

void AdMob::info(const std::string& text) {
    if (ctx_) ctx_->log().info(text);
}

bool AdMob::debug() const { return ctx_ && ctx_->app().isDevelopmentBuild(); }

// ------------------------------------------------------------------ banner

void AdMob::RequestBanner(const std::string& unitId, AdSize size, AdPosition position) {
    if (!client_) return;
    std::string unit = debug() ? TestBannerUnit : unitId;
    bannerView = client_->createBanner(unit, size, position);
    AdRequest request;
    bannerView->OnAdLoaded += guard([this] { info("OnAdLoaded event received."); });
    bannerView->OnAdFailedToLoad +=
        guard([this](const std::string& message) { info("Interstitial Failed to load: " + message); });
    bannerView->OnAdOpening += guard([this] { info("HandleAdOpened event received"); });
    bannerView->OnAdClosed += guard([this] { info("HandleAdClosed event received"); });
    bannerView->OnAdLeavingApplication += guard([this] { info("HandleAdLeftApplication event received"); });
    bannerView->LoadAd(request);
}

void AdMob::ShowAdmobBanner() {
    if (bannerView) bannerView->Show();
}

void AdMob::HideAdmobBanner() {
    if (bannerView) bannerView->Hide();
}

// ------------------------------------------------------------ interstitials

std::shared_ptr<InterstitialAd> AdMob::makeInterstitial(const std::string& unitId, AdMobFormat slot) {
    // Both units share the test unit in a debug build.
    std::string unit = debug() ? TestInterstitialUnit : unitId;
    std::shared_ptr<InterstitialAd> ad = client_->createInterstitial(unit, slot);
    std::weak_ptr<InterstitialAd> sender = ad;
    ad->OnAdLoaded += guard([this] {
        invokeAll(InterstitialLoaded);
        info("Interstitial is Loaded Now, Ready To be Displayed");
    });
    ad->OnAdOpening += guard([this] {
        invokeAll(InterstitialShown);
        info("Interstitial is Opened");
    });
    ad->OnAdClosed += guard([this] {
        invokeAll(InterstitialClosed);
        info("Interstitial is Closed");
    });
    // The failure message is not logged; the sender's text form is.
    ad->OnAdFailedToLoad += guard([this, sender](const std::string&) {
        invokeAll(InterstitialFailed);
        auto s = sender.lock();
        info("Interstitial is Failed" + (s ? s->text() : std::string()));
    });
    ad->LoadAd(AdRequest{});
    return ad;
}

void AdMob::RequestInterstitial(const std::string& unitId) {
    if (!client_) return;
    // The previous object is dropped, not destroyed: its late events still arrive.
    interstitial = makeInterstitial(unitId, AdMobFormat::Interstitial);
}

void AdMob::RequestHouseInterstitial(const std::string& unitId) {
    if (!client_) return;
    houseInterstitial = makeInterstitial(unitId, AdMobFormat::House);
}

bool AdMob::showLoaded(InterstitialAd* ad) {
    if (!ad || !ad->IsLoaded()) return false;
    ad->Show();
    return true;
}

bool AdMob::ShowInterstitial() { return showLoaded(interstitial.get()); }
bool AdMob::ShowHouseInterstitial() { return showLoaded(houseInterstitial.get()); }

// ---------------------------------------------------------- rewarded video

void AdMob::RequestRewardBasedVideo(const std::string& unitId) {
    if (!client_) return;
    rewardBasedVideo = &client_->rewardBasedVideo();
    // The object is the client's single one: every request attaches the
    // handlers once more, so each event logs once per request made so far.
    RewardBasedVideoAd& v = *rewardBasedVideo;
    v.OnAdLoaded += guard([this] { info("HandleRewardBasedVideoLoaded event received"); });
    v.OnAdFailedToLoad += guard([this](const std::string& message) {
        info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    });
    v.OnAdOpening += guard([this] { info("HandleRewardBasedVideoOpened event received"); });
    v.OnAdStarted += guard([this] { info("HandleRewardBasedVideoStarted event received"); });
    v.OnAdRewarded += guard([this](const std::string& type, double amount) {
        info("HandleRewardBasedVideoRewarded event received for " + doubleText(amount) + " " + type);
    });
    v.OnAdClosed += guard([this] { info("HandleRewardBasedVideoClosed event received"); });
    v.OnAdLeavingApplication += guard([this] { info("HandleRewardBasedVideoLeftApplication event received"); });
    v.LoadAd(AdRequest{}, debug() ? TestRewardedUnit : unitId);
}

// -------------------------------------------------------------- native ads

void AdMob::RequestNativeAdvanced(const std::string& AdUnitID) {
    if (!client_) return;
    dropFinishedLoaders();
    std::string unit = debug() ? TestNativeUnit : AdUnitID;
    NativeAdTypes types;
    types.appInstall = true; // content ads are not asked for
    std::shared_ptr<AdLoader> loader = client_->createNativeLoader(unit, types);
    PendingLoader pending{loader, ctx_ ? ctx_->time().unscaledTime : 0};
    std::shared_ptr<bool> finished = pending.finished;
    loader->OnContentAdLoaded += guard([this, finished](std::shared_ptr<const NativeContentAd> ad) {
        *finished = true;
        info("Content ad loaded.");
        contentAd = withValidTexts(std::move(ad));
        contentAdLoaded = true;
    });
    loader->OnAdFailedToLoad += guard([this, finished](const std::string& message) {
        *finished = true;
        info("Native ad failed to load: " + message);
        appInstallAdLoaded = false;
        contentAdLoaded = false;
    });
    loader->OnAppInstallAdLoaded += guard([this, finished](std::shared_ptr<const NativeAppInstallAd> ad) {
        *finished = true;
        info("App install ad loaded.");
        appInstallAd = withValidTexts(std::move(ad));
        appInstallAdLoaded = true;
    });
    loader->LoadAd(AdRequest{});
    loaders_.push_back(std::move(pending));
}

// Run before a new request, never from a loader's own event (which would
// destroy the loader while it fires).
void AdMob::dropFinishedLoaders() {
    const double now = ctx_ ? ctx_->time().unscaledTime : 0;
    std::erase_if(loaders_,
                  [now](const PendingLoader& p) { return *p.finished || now - p.requestedAt >= nativeLoaderSeconds; });
}

} // namespace gw
