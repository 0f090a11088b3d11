// The scripted AdMob client: banner views, interstitial objects per unit, the
// single rewarded-video object and native-ad loaders.
#include "platform/ads/ScriptedClients.h"

#include "platform/core/Reflection.h"

#include <algorithm>

namespace gw {

namespace {
// Plays the AdMob side for the SDK: requests are recorded, and in Sim mode they are answered later
// through the shared environment. A load draws its fill at once and schedules a loaded or failed
// event; a show needs an earlier load, uses it up, puts the overlay text up and schedules the
// opening and closing events. In manual mode only the record and the object's own flags change,
// and console commands fire the events. The client keeps the latest banner and native loader and a
// short list of interstitials per slot, so those commands can find their target.
constexpr std::size_t keptInterstitials = 8;
const std::string noFill = "No fill";
} // namespace

const char* adMobFormatWord(AdMobFormat format) {
    switch (format) {
    case AdMobFormat::Banner: return "banner";
    case AdMobFormat::Interstitial: return "interstitial";
    case AdMobFormat::House: return "house";
    case AdMobFormat::Rewarded: return "rewarded";
    case AdMobFormat::Native: return "native";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// ------------------------------------------------------------------ banner

void ScriptedBanner::LoadAd(const AdRequest&) {
    env_.record("admob", "banner", "LoadAd", &unit_);
    if (!env_.simulated()) return;
    // A weak pointer lets a banner released during the latency go away normally; its answer is
    // then dropped.
    std::weak_ptr<ScriptedBanner> self = weak_from_this();
    // Drawn at request time, so for a given seed the fills follow the order of requests, whatever
    // order the answers arrive in.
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
    // A new request discards the ad loaded before, so Show does nothing until the new answer
    // arrives.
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
    // One load allows one show; a second Show without a new load is recorded and then ignored.
    loaded_ = false;
    // Set in manual mode too, because interstitial() uses it to find the ad that a scripted closed
    // event is meant for.
    onScreen_ = true;
    if (!env_.simulated()) return;
    std::weak_ptr<ScriptedInterstitial> self = weak_from_this();
    env_.overlay = std::string("admob ") + adMobFormatWord(slot_);
    // A delay of 0 still goes through the scheduler, so the opening handlers do not run inside the
    // SDK's own call to Show.
    env_.later(0, [self] {
        if (auto ad = self.lock()) ad->opening();
    });
    // The environment is captured apart from the ad because the overlay must be cleared even if
    // the ad object has been released by then. The token check in later keeps that reference
    // valid.
    env_.later(env_.setup.sim.showSeconds, [self, &env = env_] {
        env.overlay.clear();
        if (auto ad = self.lock()) ad->closed();
    });
}

std::string ScriptedInterstitial::text() const { return "InterstitialAd(" + unit_ + ")#" + std::to_string(serial_); }

// The flag is set before the event fires, so a handler may call Show straight away.
void ScriptedInterstitial::loaded() {
    loaded_ = true;
    OnAdLoaded.fire();
}

void ScriptedInterstitial::failed(const std::string& message) {
    loaded_ = false;
    OnAdFailedToLoad.fire(message);
}

// The flag drops before the event fires, so a handler that creates the next interstitial finds
// this one already eligible to be forgotten.
void ScriptedInterstitial::closed() {
    onScreen_ = false;
    OnAdClosed.fire();
}

// ---------------------------------------------------------- rewarded video

void ScriptedRewardedVideo::LoadAd(const AdRequest&, const std::string& unit) {
    // One object serves whichever unit is asked for; the unit is kept because Show takes none and
    // records this one.
    unit_ = unit;
    env_.record("admob", "rewarded", "LoadAd", &unit_);
    if (!env_.simulated()) return;
    bool filled = env_.fill();
    // This object is not held by a shared pointer, so its closures capture this and rely on the
    // environment's token.
    AliveToken::Watch alive = env_.alive.watch();
    env_.later(env_.setup.sim.loadLatency, [this, alive, filled] {
        if (alive) filled ? loaded() : failed(noFill);
    });
}

void ScriptedRewardedVideo::Show() {
    env_.record("admob", "rewarded", "Show", &unit_);
    if (!loaded_) return;
    loaded_ = false;
    if (!env_.simulated()) return;
    env_.overlay = "admob rewarded";
    AliveToken::Watch alive = env_.alive.watch();
    env_.later(0, [this, alive] {
        if (!alive) return;
        OnAdOpening.fire();
        OnAdStarted.fire();
    });
    env_.later(env_.setup.sim.showSeconds, [this, alive] {
        if (!alive) return;
        // The order matters to handlers: the overlay is gone first, then the reward arrives, then
        // the close. Each simulated show pays out one "coins" reward of 1.0.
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
    // An unfilled request returns before the alternation and the sample counter move, so it skips
    // no sample.
    if (!filled) {
        env_.later(env_.setup.sim.loadLatency, [self] {
            if (auto loader = self.lock()) loader->OnAdFailedToLoad.fire(noFill);
        });
        return;
    }
    // A loader that accepts both kinds alternates: with contentNext_ false it gives an app install
    // ad, and the flip below makes the next filled request give content. With one kind accepted,
    // the flag is neither consulted nor changed.
    bool content = types_.content && (!types_.appInstall || contentNext_);
    if (types_.content && types_.appInstall) contentNext_ = !contentNext_;
    // Taken here rather than in the prepared work, so the client's counters are not touched from
    // the network's thread.
    int index = content ? client_.nextContentSample() : client_.nextAppInstallSample();
    auto views = std::make_shared<ScriptedNativeViews>(env_);
    // The ad and its pictures are made on the network's own thread; only the
    // finished ad crosses to the frame loop, through the hand-over.
    env_.laterPrepared(env_.setup.sim.loadLatency, [self, views, index, content]() -> std::function<void()> {
        if (content) {
            std::shared_ptr<const NativeContentAd> ad = sampleContentAd(index, views);
            // The loader is locked only in this returned function, which runs on the frame loop;
            // if it has been released, the finished ad is dropped.
            return [self, ad] {
                if (auto loader = self.lock()) loader->OnContentAdLoaded.fire(ad);
            };
        }
        std::shared_ptr<const NativeAppInstallAd> ad = sampleAppInstallAd(index, views);
        return [self, ad] {
            if (auto loader = self.lock()) loader->OnAppInstallAdLoaded.fire(ad);
        };
    });
}

// Returns false and records nothing once alive_ is unset. Otherwise the objects are logged as one
// comma-separated list in the unit's place, and an empty list shows as a pair of quotes.
bool ScriptedNativeViews::registerViews(const char* call, const std::vector<const GameObject*>& objects) {
    if (!alive_) return false;
    std::string list;
    for (const GameObject* o : objects) list += (list.empty() ? "" : ", ") + objectRefText(o);
    env_.record("admob", "native", call, &list);
    return true;
}

// ------------------------------------------------------------------ client

std::shared_ptr<BannerView> ScriptedAdMob::createBanner(const std::string& unit, AdSize size, AdPosition position) {
    // Only the newest banner is kept for scripted events; an older one lives on only while the SDK
    // holds it.
    banner_ = std::make_shared<ScriptedBanner>(env_, unit, size, position);
    return banner_;
}

std::shared_ptr<InterstitialAd> ScriptedAdMob::createInterstitial(const std::string& unit, AdMobFormat slot) {
    auto ad = std::make_shared<ScriptedInterstitial>(env_, unit, slot, ++serial_);
    auto& list = interstitials_[slot];
    list.push_back(ad);
    // Forget the oldest ones, but never one that is on screen.
    while (list.size() > keptInterstitials) {
        // The search stops before the last entry, so the ad just created is never dropped. Adding
        // a ninth removes the oldest that is off screen; if all eight others are showing, the list
        // is left longer than the limit.
        auto old = std::find_if(list.begin(), list.end() - 1, [](auto& a) { return !a->onScreen(); });
        if (old == list.end() - 1) break;
        list.erase(old);
    }
    return ad;
}

std::shared_ptr<AdLoader> ScriptedAdMob::createNativeLoader(const std::string& unit, NativeAdTypes types) {
    // Loaders take their sample numbers from this client, so a new loader continues the sequence
    // instead of restarting it.
    loader_ = std::make_shared<ScriptedAdLoader>(env_, *this, unit, types);
    return loader_;
}

std::shared_ptr<ScriptedInterstitial> ScriptedAdMob::interstitial(AdMobFormat slot, bool onScreenEvent) const {
    auto it = interstitials_.find(slot);
    if (it == interstitials_.end() || it->second.empty()) return nullptr;
    // Searches from the newest back for an ad on screen. With none showing, a screen event falls
    // back to the newest ad, as other events do.
    if (onScreenEvent)
        for (auto a = it->second.rbegin(); a != it->second.rend(); ++a)
            if ((*a)->onScreen()) return *a;
    return it->second.back();
}

} // namespace gw
