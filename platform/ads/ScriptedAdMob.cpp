// The scripted AdMob client: banner views, interstitial objects per unit, the
// single rewarded-video object and native-ad loaders.
#include "platform/ads/ScriptedClients.h"

#include <algorithm>

namespace gw {

namespace {
constexpr std::size_t keptInterstitials = 8;
const std::string noFill = "No fill";

std::shared_ptr<const Texture> swatch(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 2;
    for (int i = 0; i < 4; ++i) t->rgba.insert(t->rgba.end(), {r, g, b, 255});
    return t;
}
} // namespace

const char* adMobFormatWord(AdMobFormat format) {
    switch (format) {
    case AdMobFormat::Banner: return "banner";
    case AdMobFormat::Interstitial: return "interstitial";
    case AdMobFormat::House: return "house";
    case AdMobFormat::Rewarded: return "rewarded";
    case AdMobFormat::Native: return "native";
    }
    return "?";
}

std::shared_ptr<const NativeAppInstallAd> sampleAppInstallAd() {
    auto ad = std::make_shared<NativeAppInstallAd>();
    ad->adChoicesLogo = swatch(0, 160, 255);
    ad->icon = swatch(255, 160, 0);
    ad->images = {swatch(40, 200, 40), swatch(200, 40, 40)};
    ad->headline = "Test app install ad";
    ad->body = "A test ad of the simulated AdMob network";
    ad->callToAction = "Install";
    ad->price = "Free";
    ad->store = "Google Play";
    return ad;
}

std::shared_ptr<const NativeContentAd> sampleContentAd() {
    auto ad = std::make_shared<NativeContentAd>();
    ad->adChoicesLogo = swatch(0, 160, 255);
    ad->logo = swatch(255, 255, 0);
    ad->images = {swatch(40, 40, 200)};
    ad->advertiser = "Test advertiser";
    ad->body = "A test content ad of the simulated AdMob network";
    ad->headline = "Test content ad";
    return ad;
}

// ------------------------------------------------------------------ banner

void ScriptedBanner::LoadAd(const AdRequest&) {
    env_.record("admob", "banner", "LoadAd", &unit_);
    if (!env_.simulated()) return;
    std::weak_ptr<ScriptedBanner> self = weak_from_this();
    bool filled = env_.fill();
    env_.later(env_.setup.sim.loadLatency, [self, filled] {
        if (auto b = self.lock()) filled ? b->OnAdLoaded.fire() : b->OnAdFailedToLoad.fire(noFill);
    });
}

void ScriptedBanner::Show() {
    env_.record("admob", "banner", "Show", &unit_);
    visible_ = true;
}

void ScriptedBanner::Hide() {
    env_.record("admob", "banner", "Hide", &unit_);
    visible_ = false;
}

// ------------------------------------------------------------ interstitial

void ScriptedInterstitial::LoadAd(const AdRequest&) {
    env_.record("admob", adMobFormatWord(slot_), "LoadAd", &unit_);
    loaded_ = false;
    if (!env_.simulated()) return;
    std::weak_ptr<ScriptedInterstitial> self = weak_from_this();
    bool filled = env_.fill();
    env_.later(env_.setup.sim.loadLatency, [self, filled] {
        if (auto ad = self.lock()) filled ? ad->loaded() : ad->failed(noFill);
    });
}

void ScriptedInterstitial::Show() {
    env_.record("admob", adMobFormatWord(slot_), "Show", &unit_);
    if (!loaded_) return; // a real client shows nothing before the ad has loaded
    loaded_ = false;
    onScreen_ = true;
    if (!env_.simulated()) return;
    std::weak_ptr<ScriptedInterstitial> self = weak_from_this();
    env_.overlay = std::string("admob ") + adMobFormatWord(slot_);
    env_.later(0, [self] {
        if (auto ad = self.lock()) ad->opening();
    });
    env_.later(env_.setup.sim.showSeconds, [self, &env = env_] {
        env.overlay.clear();
        if (auto ad = self.lock()) ad->closed();
    });
}

std::string ScriptedInterstitial::text() const { return "InterstitialAd(" + unit_ + ")#" + std::to_string(serial_); }

void ScriptedInterstitial::loaded() {
    loaded_ = true;
    OnAdLoaded.fire();
}

void ScriptedInterstitial::failed(const std::string& message) {
    loaded_ = false;
    OnAdFailedToLoad.fire(message);
}

void ScriptedInterstitial::closed() {
    onScreen_ = false;
    OnAdClosed.fire();
}

// ---------------------------------------------------------- rewarded video

void ScriptedRewardedVideo::LoadAd(const AdRequest&, const std::string& unit) {
    unit_ = unit;
    env_.record("admob", "rewarded", "LoadAd", &unit_);
    if (!env_.simulated()) return;
    bool filled = env_.fill();
    std::weak_ptr<int> alive = env_.alive;
    env_.later(env_.setup.sim.loadLatency, [this, alive, filled] {
        if (alive.lock()) filled ? loaded() : failed(noFill);
    });
}

void ScriptedRewardedVideo::Show() {
    env_.record("admob", "rewarded", "Show", &unit_);
    if (!loaded_) return;
    loaded_ = false;
    if (!env_.simulated()) return;
    env_.overlay = "admob rewarded";
    std::weak_ptr<int> alive = env_.alive;
    env_.later(0, [this, alive] {
        if (!alive.lock()) return;
        OnAdOpening.fire();
        OnAdStarted.fire();
    });
    env_.later(env_.setup.sim.showSeconds, [this, alive] {
        if (!alive.lock()) return;
        env_.overlay.clear();
        OnAdRewarded.fire("coins", 1.0);
        closed();
    });
}

void ScriptedRewardedVideo::loaded() {
    loaded_ = true;
    OnAdLoaded.fire();
}

void ScriptedRewardedVideo::failed(const std::string& message) {
    loaded_ = false;
    OnAdFailedToLoad.fire(message);
}

void ScriptedRewardedVideo::closed() { OnAdClosed.fire(); }

// ------------------------------------------------------------------ native

void ScriptedAdLoader::LoadAd(const AdRequest&) {
    env_.record("admob", "native", "LoadAd", &unit_);
    if (!env_.simulated()) return;
    std::weak_ptr<ScriptedAdLoader> self = weak_from_this();
    bool filled = env_.fill();
    env_.later(env_.setup.sim.loadLatency, [self, filled] {
        auto loader = self.lock();
        if (!loader) return;
        if (!filled)
            loader->OnAdFailedToLoad.fire(noFill);
        else if (loader->types().appInstall)
            loader->OnAppInstallAdLoaded.fire(sampleAppInstallAd());
        else
            loader->OnContentAdLoaded.fire(sampleContentAd());
    });
}

// ------------------------------------------------------------------ client

std::shared_ptr<BannerView> ScriptedAdMob::createBanner(const std::string& unit, AdSize size, AdPosition position) {
    banner_ = std::make_shared<ScriptedBanner>(env_, unit, size, position);
    return banner_;
}

std::shared_ptr<InterstitialAd> ScriptedAdMob::createInterstitial(const std::string& unit, AdMobFormat slot) {
    auto ad = std::make_shared<ScriptedInterstitial>(env_, unit, slot, ++serial_);
    auto& list = interstitials_[slot];
    list.push_back(ad);
    // Forget the oldest ones, but never one that is on screen.
    while (list.size() > keptInterstitials) {
        auto old = std::find_if(list.begin(), list.end() - 1, [](auto& a) { return !a->onScreen(); });
        if (old == list.end() - 1) break;
        list.erase(old);
    }
    return ad;
}

std::shared_ptr<AdLoader> ScriptedAdMob::createNativeLoader(const std::string& unit, NativeAdTypes types) {
    loader_ = std::make_shared<ScriptedAdLoader>(env_, unit, types);
    return loader_;
}

std::shared_ptr<ScriptedInterstitial> ScriptedAdMob::interstitial(AdMobFormat slot, bool onScreenEvent) const {
    auto it = interstitials_.find(slot);
    if (it == interstitials_.end() || it->second.empty()) return nullptr;
    if (onScreenEvent)
        for (auto a = it->second.rbegin(); a != it->second.rend(); ++a)
            if ((*a)->onScreen()) return *a;
    return it->second.back();
}

} // namespace gw
