// Our own implementation of the ad clients (private to platform/ads): every
// call is recorded; in simulated mode a worker thread answers loads and shows
// after a latency, in manual mode nothing happens until a command delivers an
// event. Client state changes only on the main thread (calls, and events
// drained from the hand-over), so the SDK never races with a client.
#pragma once

#include "platform/ads/AdNetworks.h"
#include "platform/core/AliveToken.h"
#include "platform/net/Net.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace gw {

class HandOver;

// Answers of the simulated networks: closures due after a delay of real time,
// posted to the hand-over by a worker thread when they are due.
class SimScheduler {
public:
    explicit SimScheduler(HandOver& handOver);
    ~SimScheduler(); // drops what is not yet due and joins the worker
    void after(double seconds, std::function<void()> work);
    // When due, `prepare` runs on the worker (as a real client builds an ad on
    // its own thread) and what it returns is posted to the hand-over.
    void afterPrepared(double seconds, std::function<std::function<void()>()> prepare);

private:
    void run();

    HandOver& handOver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<std::function<void()>()>> due_;
    bool stop_ = false;
    std::thread worker_;
};

// What every scripted client shares: the call record, the simulation and the
// overlay of the test ad on screen.
struct ScriptedEnv {
    ScriptedEnv(HandOver& handOver, const AdsSetup& setup);

    void record(const std::string& network, const std::string& format, const std::string& call,
                const std::string* unit = nullptr);
    bool simulated() const { return sim != nullptr; }
    bool fill();
    // Runs `work` on the main thread after `seconds` (simulated mode only).
    void later(double seconds, std::function<void()> work);
    // Runs `prepare` on the simulation's worker after `seconds`, then what it
    // returns on the main thread (simulated mode only). `prepare` touches no
    // client state: it only builds what the event delivers.
    void laterPrepared(double seconds, std::function<std::function<void()>()> prepare);

    AdsSetup setup;
    std::vector<std::string> calls;
    std::string overlay;
    std::mt19937 rng;
    AliveToken alive; // closures check it before touching clients
    std::unique_ptr<SimScheduler> sim;
};

const char* adMobFormatWord(AdMobFormat format);

class ScriptedBanner final : public BannerView, public std::enable_shared_from_this<ScriptedBanner> {
public:
    ScriptedBanner(ScriptedEnv& env, std::string unit, AdSize size, AdPosition position)
        : env_(env), unit_(std::move(unit)), size_(size), position_(position) {}
    const std::string& unit() const override { return unit_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    void LoadAd(const AdRequest&) override;
    void Show() override;
    void Hide() override;
    bool visible() const { return visible_; }

private:
    ScriptedEnv& env_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = false;
};

class ScriptedInterstitial final : public InterstitialAd, public std::enable_shared_from_this<ScriptedInterstitial> {
public:
    ScriptedInterstitial(ScriptedEnv& env, std::string unit, AdMobFormat slot, int serial)
        : env_(env), unit_(std::move(unit)), slot_(slot), serial_(serial) {}
    const std::string& unit() const override { return unit_; }
    void LoadAd(const AdRequest&) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;
    std::string text() const override;

    // Client side: an event happens (main thread).
    void loaded();
    void failed(const std::string& message);
    void opening() { OnAdOpening.fire(); }
    void closed();
    void leftApplication() { OnAdLeavingApplication.fire(); }
    bool onScreen() const { return onScreen_; }

private:
    ScriptedEnv& env_;
    std::string unit_;
    AdMobFormat slot_;
    int serial_;
    bool loaded_ = false;
    bool onScreen_ = false;
};

class ScriptedRewardedVideo final : public RewardBasedVideoAd {
public:
    explicit ScriptedRewardedVideo(ScriptedEnv& env) : env_(env) {}
    void LoadAd(const AdRequest&, const std::string& unit) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    void loaded();
    void failed(const std::string& message);
    void closed();
    const std::string& unit() const { return unit_; }

private:
    ScriptedEnv& env_;
    std::string unit_;
    bool loaded_ = false;
};

class ScriptedAdMob;

class ScriptedAdLoader final : public AdLoader, public std::enable_shared_from_this<ScriptedAdLoader> {
public:
    ScriptedAdLoader(ScriptedEnv& env, ScriptedAdMob& client, std::string unit, NativeAdTypes types)
        : env_(env), client_(client), unit_(std::move(unit)), types_(types) {}
    const std::string& unit() const override { return unit_; }
    void LoadAd(const AdRequest&) override;
    NativeAdTypes types() const { return types_; }

private:
    ScriptedEnv& env_;
    ScriptedAdMob& client_;
    std::string unit_;
    NativeAdTypes types_;
    bool contentNext_ = false; // a loader asking for both kinds gets them in turn
};

// The view registrations of the scripted native ads: recorded as calls,
// "adcall: admob native RegisterHeadlineTextGameObject @Canvas/Ad/Headline".
class ScriptedNativeViews final : public NativeAdViews {
public:
    explicit ScriptedNativeViews(ScriptedEnv& env) : env_(env), alive_(env.alive.watch()) {}
    bool registerViews(const char* call, const std::vector<const GameObject*>& objects) override;

private:
    ScriptedEnv& env_;
    AliveToken::Watch alive_;
};

// Sample native ads, as a test network fills them: `index` picks one of a
// few, in turn (pictures drawn on the call; safe on any thread).
std::shared_ptr<const NativeAppInstallAd> sampleAppInstallAd(int index, std::shared_ptr<NativeAdViews> views);
std::shared_ptr<const NativeContentAd> sampleContentAd(int index, std::shared_ptr<NativeAdViews> views);
int sampleNativeAdCount();

class ScriptedAdMob final : public AdMobClient {
public:
    explicit ScriptedAdMob(ScriptedEnv& env) : env_(env), rewarded_(env) {}
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit, AdMobFormat slot) override;
    RewardBasedVideoAd& rewardBasedVideo() override { return rewarded_; }
    std::shared_ptr<AdLoader> createNativeLoader(const std::string& unit, NativeAdTypes types) override;

    ScriptedBanner* banner() const { return banner_.get(); }
    // The object a script's event goes to: the newest of the slot, or for
    // events of an ad on screen the one shown last.
    std::shared_ptr<ScriptedInterstitial> interstitial(AdMobFormat slot, bool onScreenEvent) const;
    ScriptedRewardedVideo& rewarded() { return rewarded_; }
    std::shared_ptr<ScriptedAdLoader> nativeLoader() const { return loader_; }
    // The next sample ad of each kind, in turn through the samples (main thread).
    int nextAppInstallSample() { return appInstallServed_++; }
    int nextContentSample() { return contentServed_++; }

private:
    ScriptedEnv& env_;
    std::shared_ptr<ScriptedBanner> banner_;
    // The client keeps the interstitials it made: a dropped one may still be on
    // screen and deliver its close. Only the last few are kept.
    std::map<AdMobFormat, std::vector<std::shared_ptr<ScriptedInterstitial>>> interstitials_;
    ScriptedRewardedVideo rewarded_;
    std::shared_ptr<ScriptedAdLoader> loader_;
    int serial_ = 0;
    int appInstallServed_ = 0, contentServed_ = 0;
};

class ScriptedMobvista final : public MobvistaClient {
public:
    explicit ScriptedMobvista(ScriptedEnv& env) : env_(env) {}
    void configure(const std::string& appId, const std::string& apiKey) override;
    void loadInterstitialPlugin(const std::vector<MobvistaInterstitialUnit>& units) override;
    void requestInterstitial(const std::string& unit) override;
    void showInterstitial(const std::string& unit) override;
    void loadRewardedPlugin(const std::vector<std::string>& units) override;
    void requestRewardedVideo(const std::string& unit) override;
    bool isVideoReady(const std::string& unit) const override { return rewardedReady_.count(unit) > 0; }
    void showRewardedVideo(const std::string& unit, const std::string& rewardId, const std::string& userId) override;
    void deleteCachedVideos(const std::string& unit) override;

    bool configured() const { return configured_; }
    const std::string& appId() const { return appId_; }
    bool hasApiKey() const { return hasApiKey_; }
    // Which key it was configured with, without keeping the key itself.
    bool apiKeyIs(const std::string& key) const { return std::hash<std::string>{}(key) == keyHash_; }

    // Client side (main thread).
    void interstitialLoaded(const std::string& unit);
    void rewardedLoaded(const std::string& unit);
    const std::string& lastInterstitialUnit() const { return interstitialUnit_; }
    const std::string& lastRewardedUnit() const { return rewardedUnit_; }

private:
    // A show as the simulated network plays it, delivered like any client event: a show failure when
    // nothing is ready, else shown, then `closed` after the show's length; nothing once the networks are gone.
    void simulateShow(bool ready, const std::string& unit, const char* overlay, AdEvent<const std::string&>& showFailed,
                      AdEvent<>& shown, std::function<void()> closed);

    ScriptedEnv& env_;
    bool configured_ = false;
    bool hasApiKey_ = false;
    std::size_t keyHash_ = 0;
    std::string appId_;
    std::string interstitialUnit_, rewardedUnit_;
    std::set<std::string> interstitialReady_, rewardedReady_;
};

class ScriptedKinora final : public KinoraClient {
public:
    explicit ScriptedKinora(ScriptedEnv& env) : env_(env) {}
    bool isSupported() const override { return env_.setup.sim.kinoraSupported; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId) override;
    bool isReady(const std::string& placement) const override { return ready_.count(placement) > 0; }
    void show(const std::string& placement, ResultCallback onResult) override;

    void setReady(const std::string& placement, bool ready);
    bool showing(const std::string& placement) const { return running_.count(placement) > 0; }
    // Ends the placement's running show; false when none runs.
    bool finish(const std::string& placement, KinoraShowResult result);

private:
    ScriptedEnv& env_;
    bool initialized_ = false;
    std::set<std::string> ready_;
    std::map<std::string, ResultCallback> running_;
};

class ScriptedAnalytics final : public Analytics {
public:
    explicit ScriptedAnalytics(ScriptedEnv& env) : env_(env) {}
    void logEvent(const std::string& name) override;
    void setUserGender(AnalyticsGender gender) override;
    void setUserBirthYear(int year) override;

private:
    ScriptedEnv& env_;
};

struct AdNetworks::Impl {
    Impl(HandOver& handOver, const AdsSetup& setup)
        : env(handOver, setup), admob(env), mobvista(env), kinora(env), analytics(env) {}
    ScriptedEnv env;
    ScriptedAdMob admob;
    ScriptedMobvista mobvista;
    ScriptedKinora kinora;
    ScriptedAnalytics analytics;
    HandOver* handOver = nullptr;
    Context* ctx = nullptr;
    std::unique_ptr<Net> net; // the pictures of native ads given by address (made on first use)
};

// Console: the native ad of `ad admob native appinstall|content JSON`: the
// next sample with the record's texts and pictures in its place. Posts the
// delivery to the latest loader once the pictures given by address have
// arrived (or failed: then the ad has no picture there, after an error line).
bool deliverNativeRecord(AdNetworks::Impl& im, bool content, const std::string& json, std::string& why);

} // namespace gw
