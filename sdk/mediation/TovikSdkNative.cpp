// The mediator's native ads: the request and the delayed one, the per-frame
// poll that notices an arrived ad and captures its parts for a presenter.
#include "sdk/mediation/TovikSdk.h"

#include "platform/core/Context.h"

#include <charconv>

namespace gw {

namespace {
constexpr float nativeRequestDelay = 2;

// Seconds as the shortest decimal of the float nearest them (4.05, not 4.0499999999).
std::string secondsText(double seconds) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(seconds));
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}
} // namespace

void TovikSdk::RequestNativeAdvanced() { adMob->RequestNativeAdvanced(gpNativeAdvancedID); }

// Each call schedules one more request.
void TovikSdk::RequestNativeAdvancedDelayed() { Invoke("RequestNativeAdvanced", nativeRequestDelay); }

void TovikSdk::update() {
    // The adapter's handlers run in the frame loop (the client's events come
    // through the run's hand-over), so these flags are only ever touched here.
    if (adMob->appInstallAdLoaded) {
        adMob->appInstallAdLoaded = false;
        GetAppInstallData();
    }
    if (adMob->contentAdLoaded) {
        GetContentAdData();
        adMob->contentAdLoaded = false;
    }
}

void TovikSdk::GetAppInstallData() {
    const bool dev = ctx().app().isDevelopmentBuild();
    const Time& time = ctx().time();
    if (dev) info("Geting Data From The AppInstallAd Started:   " + secondsText(time.realtimeSinceStartup()));
    nativeappinstalltemp = adMob->appInstallAd;
    AppInstallThings parts;
    if (const NativeAppInstallAd* ad = nativeappinstalltemp.get()) {
        parts.AdchoicesIcon = ad->adChoicesLogo;
        parts.AllTextures = ad->images;
        parts.AppInstallIcon = ad->icon;
        parts.AppInstallHeadLineText = ad->headline;
        parts.AppInstallBodyText = ad->body;
        parts.AppInstallCallToAction = ad->callToAction;
        parts.AppInstallPrice = ad->price;
        parts.AppInstallStore = ad->store;
    }
    appInstallAdStorage = std::move(parts);
    if (dev) {
        info("Geting Data From The Ad Ended:   " + secondsText(time.realtimeSinceStartup()));
        info("All Data Fetched and Loaded, Ready To Transfer. AppInstall Ad");
    }
    NativeAppInstallAdReady = true;
}

void TovikSdk::GetContentAdData() {
    const bool dev = ctx().app().isDevelopmentBuild();
    const Time& time = ctx().time();
    nativecontentadtemp = adMob->contentAd;
    if (dev) info("Geting Data From The ContentAd Started:   " + secondsText(time.realtimeSinceStartup()));
    ContentAdThings parts;
    if (const NativeContentAd* ad = nativecontentadtemp.get()) {
        parts.AdChoicesLogo = ad->adChoicesLogo;
        parts.AdvertiserText = ad->advertiser;
        parts.BodyText = ad->body;
        parts.CallToActionText = ad->body; // a content ad has no call-to-action text of its own
        parts.HeadlineText = ad->headline;
        parts.ImageTextures = ad->images;
        parts.LogoTexture = ad->logo;
    }
    contentAdStorage = std::move(parts);
    if (dev) {
        info("Geting Data From The ContentAd Ended:   " + secondsText(time.realtimeSinceStartup()));
        info("All Data Fetched and Loaded, Ready To Transfer. ContentAd");
    }
    NativeContentAdReady = true;
}

} // namespace gw
