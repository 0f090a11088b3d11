// The app-wide settings of the SDK and of the running app: where the studio's
// web server and the stores are, who the app is, which ad networks it talks
// to. Read from content/settings.json, then overridden by command-line flags.
#pragma once

#include "platform/ads/AdNetworks.h"
#include "platform/core/App.h"
#include "sdk/mediation/BannerSize.h"

#include <optional>
#include <string>
#include <vector>

namespace gw {

class Context;
class Log;

struct TovikSettings {
    std::string studioUrl = "http://127.0.0.1:8080";           // base of the promotion feeds
    std::string googlePlayWebBase = "https://play.google.com"; // base of the Google Play rate link
    std::string amazonWebBase = "https://www.amazon.com";      // base of the Amazon links
    std::string appStoreWebBase = "https://apps.apple.com";    // base of the App Store's web pages
    std::string bundleId = "com.groundwork.construction";      // the application identifier
    RuntimePlatform platform = RuntimePlatform::Android;
    bool development = false; // the development-build flag
    AndroidStore store = AndroidStore::Google;
    // Default of the mediator's Mobvista API key and the key of debug builds.
    // A secret: never logged, printed or written back.
    std::string mobvistaApiKey;
    AdsMode ads = AdsMode::Sim;
    // Set: replaces the mediator's scene JsonAddress ("" = no download).
    std::optional<std::string> jsonAddress;
    SimAdSettings simAds;
};

// Reads the settings file. A missing or bad file, or a bad value, is an error
// line; what could not be read keeps its default.
TovikSettings loadSettings(const std::string& path, Log& log);

// Applies the flags it knows and removes them from `args`, leaving the rest:
//   --ads sim|manual  --studio-url URL  --json-address URL  --bundle-id ID
//   --platform android|ios|other  --development  --release  --store google|amazon
// False with `why` for a known flag with a missing or bad value.
bool applySettingsFlags(TovikSettings& settings, std::vector<std::string>& args, std::string& why);

// The engine's app facts (platform, identifier, development flag) from the settings.
void fillAppSettings(const TovikSettings& settings, AppSettings& app);

// Makes the settings the run's: the mediator and the readers read them from
// the context, and the ad networks are chosen by them. Call before the first
// scene loads.
void installSettings(Context& ctx, const TovikSettings& settings);

// The run's settings (the defaults when none were installed).
const TovikSettings& tovikSettings(Context& ctx);

} // namespace gw
