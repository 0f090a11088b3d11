// The run's ad networks: which clients the SDK talks to (simulated networks
// or manual ones that act only on command), the record of every call the SDK
// made on them, and the console's `ad` and `adcalls` commands.
#pragma once

#include "platform/ads/AdClients.h"
#include "platform/core/ServiceTier.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Context;

enum class AdsMode { Sim, Manual };

// How the simulated networks behave. Loads answer after `loadLatency` real
// seconds, filled with probability `fillRate`; a shown test ad stays on screen
// for `showSeconds`.
struct SimAdSettings {
    double fillRate = 0.9;
    double loadLatency = 1.0;
    double showSeconds = 3.0;
    unsigned seed = 0; // 0: a different sequence of fills every run
    bool kinoraSupported = true;
};

// Chosen before the first call on AdNetworks in a run (the app sets it from its
// settings; tests leave the default and script every event).
struct AdsSetup {
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    AdsMode mode = AdsMode::Manual;
    SimAdSettings sim;
};

class AdNetworks {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Workers;
    explicit AdNetworks(Context& ctx);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    AdsMode mode() const;
    AdMobClient& admob();
    MobvistaClient& mobvista();
    KinoraClient& kinora();
    Analytics& analytics();

    // Every call the SDK made on a client since the last take, one line each:
    // "adcall: NETWORK FORMAT CALL [UNIT]".
    std::vector<std::string> takeCalls();
    // The test ad a simulated network has on screen ("admob interstitial"),
    // empty when none: what the renderer draws as a full-screen overlay.
    std::string overlay() const;

    // Whether the Mobvista client was configured with `key` (tests; the key
    // itself is never kept).
    bool mobvistaConfiguredWithKey(const std::string& key) const;

    // One client event by words "NETWORK FORMAT EVENT [ARGS]" (see runAdCommand).
    bool deliver(const std::vector<std::string>& words, std::string& why);
    // The latest native loader delivers this ad at the start of the next frame,
    // as a real client hands one over (tests: texts and pictures of any kind).
    // False with `why` when no native ad has been requested.
    bool deliverNative(std::shared_ptr<NativeAppInstallAd> ad, std::string& why);
    bool deliverNative(std::shared_ptr<NativeContentAd> ad, std::string& why);

    struct Impl;

private:
    // The clients, made with the first call on them: the run's setup is read
    // then, so the app may choose it after the run's services are made.
    Impl& impl() const;
    Context& ctx_;
    mutable std::unique_ptr<Impl> impl_;
};

// Console: `ad NETWORK FORMAT EVENT [ARGS]` (the leading "ad" may be left out).
// The event is delivered through the run's hand-over, at the start of the next
// frame, like a real client's. False with `why` for words outside the vocabulary
// or an event with no ad object to receive it.
//   NETWORK FORMAT: admob banner|interstitial|house|rewarded|native,
//                   mobvista interstitial|rewarded, kinora video|rewardedVideo
//   EVENT (AdMob):    loaded, failed MESSAGE, opening, closed, leftapp, started, rewarded TYPE AMOUNT
//   EVENT (Mobvista): loaded [UNIT], failed MESSAGE, shown, showfailed UNIT, clicked [TEXT], dismissed,
//                     closed converted|notconverted
//   EVENT (Kinora):   ready true|false, finished, skipped, failed
//   EVENT (native):   appinstall [JSON], content [JSON], failed MESSAGE; JSON is a record of the ad's texts
//                     (headline, body, callToAction, price, store; content: headline, body, advertiser) and
//                     picture addresses (icon, adChoicesLogo, images: [..]; content: logo, adChoicesLogo,
//                     images), each in place of the next sample's
bool runAdCommand(Context& ctx, const std::vector<std::string>& words, std::string& why);

// Console: `adcalls`; the lines of AdNetworks::takeCalls.
std::vector<std::string> takeAdCalls(Context& ctx);

const char* adsModeName(AdsMode mode);

} // namespace gw
