// The ads switch: its single instance across scene loads, its fixed feed URL
// and what the positional scan makes of this app's entry.
#include "sdk/promo/TovikServerAds.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "sdk/settings/TovikSettings.h"

namespace gw {

namespace {
// The class-wide registered switch and scan counter of the run.
struct TovikServerAdsShared {
    Ref<TovikServerAds> instance;
    double pickGame = 0;
};
} // namespace

double& TovikServerAds::pickGame() { return ctx().statics<TovikServerAdsShared>().pickGame; }

TovikServerAds* TovikServerAds::Instance(Context& ctx) {
    auto& shared = ctx.statics<TovikServerAdsShared>();
    if (!shared.instance) {
        if (TovikServerAds* found = ctx.findObjectOfType<TovikServerAds>()) {
            shared.instance = found;
            ctx.dontDestroyOnLoad(found->gameObject());
        }
    }
    return shared.instance.get();
}

void TovikServerAds::awake() {
    // The same document on every platform; a scene cannot name another.
    const std::string url = tovikSettings(ctx()).studioUrl + FeedPath;
    crossPromoXMLUrlIOS = crossPromoXMLUrlWeb = crossPromoXMLUrlAndroid = url;
    auto& shared = ctx().statics<TovikServerAdsShared>();
    if (!shared.instance) {
        shared.instance = this;
        ctx().dontDestroyOnLoad(gameObject());
    } else if (shared.instance.get() != this) {
        ctx().destroy(gameObject());
    }
}

void TovikServerAds::start() {
    // A later copy is on its way out: it never reads the feed. Once per run.
    if (fetched || ctx().statics<TovikServerAdsShared>().instance.get() != this) return;
    fetched = true;
    startRoutine(fetchFeed());
}

void TovikServerAds::onScanned(bool isThisApp, const std::string& value) {
    if (!isThisApp) {
        adsEnabling = true;
        return;
    }
    adsValue = value;
    adsEnabling = value != "false";
}

void TovikServerAds::describe(Describe<TovikServerAds>& d) {
    d.purpose("The studio's per-app ads switch: the first one of the run is kept across scene loads; it reads the "
              "ads settings feed once and sets `adsEnabling` from this app's entry (false when it says \"false\").")
        .reacts(Moment::Creation, "registers the first one and keeps its object; a later one removes its own object.")
        .reacts(Moment::Enable, "takes up a feed fetch that deactivating its object cut short.")
        .reacts(Moment::FirstFrame, "fetches and scans the ads settings feed, once per run.")
        .reacts(Moment::Disable, "notes a feed fetch that deactivating its object cuts short.");
    d.field("adsEnabling", &TovikServerAds::adsEnabling);
}

GW_COMPONENT(TovikServerAds)

} // namespace gw
