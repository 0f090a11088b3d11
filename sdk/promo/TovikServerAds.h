// The studio's per-app ads switch: one persistent component that reads the
// ads settings feed once per run and keeps, in `adsEnabling`, whether the
// studio has ads on for this app.
#pragma once

#include "sdk/promo/PromoFeedReader.h"

namespace gw {

class Context;

class TovikServerAds : public PromoFeedReader {
public:
    static constexpr const char* FeedPath = "/varuzurudivize/ts_ios_ads_settings.xml";

    // The result: true when the studio has ads on for this app. Keeps its
    // scene value until the feed has been scanned.
    bool adsEnabling = false;

    // The registered switch of the run. With none registered yet, the first
    // one found among the loaded objects is registered and kept across scene
    // loads; null when there is none.
    static TovikServerAds* Instance(Context& ctx);

    // The first switch created registers itself and is kept; a later one
    // removes its own object.
    void awake() override;
    // The registered switch fetches once, on its first frame.
    void start() override;

    // This app's `adsEnabled` text, once an entry has matched.
    const std::string& appAdsValue() const { return adsValue; }

    static void describe(Describe<TovikServerAds>& d);

protected:
    std::string errorPrefix() const override { return "Tovik icon ERROR: "; }
    std::string selfMatchLine() const override { return "Bundle Identifier matched"; }
    std::string readerName() const override { return "Tovik server ads"; }
    Walk walk() const override { return Walk::PositionalScan; }
    double& pickGame() override;
    void onScanned(bool isThisApp, const std::string& value) override;

private:
    std::string adsValue;
    bool fetched = false;
};

} // namespace gw
