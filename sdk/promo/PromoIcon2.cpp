// The promotion icon: fixed feed URLs, hiding, the picture download that
// shows it, and pressing it.
#include "sdk/promo/PromoIcon2.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "sdk/common/RunServices.h"
#include "sdk/promo/StoreLink.h"
#include "sdk/settings/TovikSettings.h"

namespace gw {

namespace {
// The class-wide rotation counter of every icon in the run.
struct PromoIconPick {
    double pickGame = 0;
};
} // namespace

double& PromoIcon2::pickGame() { return ctx().statics<PromoIconPick>().pickGame; }

void PromoIcon2::awake() {
    // Fixed: a scene cannot point the icon at another feed.
    const std::string base = tovikSettings(ctx()).studioUrl;
    crossPromoXMLUrlIOS = base + IOSFeedPath;
    crossPromoXMLUrlWeb = base + AndroidFeedPath;
    crossPromoXMLUrlAndroid = base + AndroidFeedPath;
    // Hidden from the start, so a scene that leaves its alpha at 1 never
    // shows an empty icon for a frame.
    show(false);
    if (!gameObject().getComponent<CanvasGroup>())
        ctx().log().error("PromoIcon2 on " + gameObject().path() +
                          ": no CanvasGroup on its object, so it can be neither hidden nor shown");
    if (!promoImage) ctx().log().error("PromoIcon2 on " + gameObject().path() + ": no promoImage to show a picture in");
}

void PromoIcon2::start() { startRoutine(fetchFeed()); }

bool PromoIcon2::shown() const {
    const auto* group = gameObject().getComponent<CanvasGroup>();
    return group && group->alpha == 1;
}

void PromoIcon2::show(bool visible) {
    if (auto* group = gameObject().getComponent<CanvasGroup>()) {
        group->alpha = visible ? 1 : 0;
        group->interactable = visible;
        group->blocksRaycasts = visible;
    }
}

void PromoIcon2::onPicked() {
    ctx().log().info("starting thumb setting : " + thumbURL);
    startRoutine(setThumb());
}

Routine PromoIcon2::setThumb() {
    // Only `thumb_` owns the download: a later pick replaces it, which
    // cancels this transfer, and the wait for it then ends without touching
    // the icon.
    thumb_ = runNet(ctx()).get(thumbURL, WebRequest::Kind::Image);
    startRoutine(waitForThumb());
    co_return;
}

Routine PromoIcon2::waitForThumb() {
    std::weak_ptr<WebRequest> request = thumb_;
    thumbWaiting_ = true;
    co_await waitUntil([w = &request] {
        std::shared_ptr<WebRequest> r = w->lock();
        return !r || r->isDone();
    });
    std::shared_ptr<WebRequest> done = request.lock();
    if (done == thumb_) thumbWaiting_ = false;
    if (done) tellPictureFailure(*done);
    // A failed download never reaches full progress: the icon stays hidden.
    if (!done || done->progress() != 1.0f) co_return;
    if (RawImage* image = promoImage.get()) image->texture = done->sharedTexture();
    show(true);
}

void PromoIcon2::onDisable() {
    if (!gameObject().activeInHierarchy()) {
        thumbCut_ = thumbCut_ || thumbWaiting_;
        thumbWaiting_ = false;
    }
    PromoFeedReader::onDisable();
}

void PromoIcon2::onEnable() {
    PromoFeedReader::onEnable();
    if (!thumbCut_) return;
    thumbCut_ = false;
    if (thumb_) startRoutine(waitForThumb());
}

void PromoIcon2::goPromoGame() {
    if (link.empty() || containsThisApp(link))
        ctx().log().info(NothingToOpenLine);
    else
        openPromoLink(ctx(), link);
    startRoutine(fetchFeed());
}

void PromoIcon2::fetch() { startRoutine(fetchFeed()); }

void PromoIcon2::describe(Describe<PromoIcon2>& d) {
    d.purpose("The small promotion icon a menu carries: one of the studio's other games in turn from the icon feed, "
              "its picture in `promoImage`, shown (CanvasGroup alpha 1, pressable) once the picture has arrived; "
              "a Button bound to `goPromoGame` opens the game's store page and moves on to the next game; `fetch` "
              "fetches the feed again at once (the icon hides until the next game's picture has arrived).")
        .reacts(Moment::Creation, "takes the studio server's icon feed (iOS or the others) and hides the icon.")
        .reacts(Moment::Enable, "takes up a feed fetch or picture download that hiding its panel cut short.")
        .reacts(Moment::FirstFrame, "fetches the feed and prepares the first game.")
        .reacts(Moment::Disable, "notes a fetch or picture download that hiding its panel cuts short.");
    d.field("promoImage", &PromoIcon2::promoImage)
        .field("countAds", static_cast<int PromoIcon2::*>(&PromoIcon2::countAds))
        .op("goPromoGame", &PromoIcon2::goPromoGame)
        .op("fetch", &PromoIcon2::fetch);
}

GW_COMPONENT(PromoIcon2)

} // namespace gw
