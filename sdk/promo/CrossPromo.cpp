// The cross-promotion interstitial: preparation, picture download, showing,
// accepting and closing.
#include "sdk/promo/CrossPromo.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "sdk/common/RunServices.h"
#include "sdk/promo/StoreLink.h"
#include "sdk/settings/TovikSettings.h"

#include <algorithm>
#include <vector>

namespace gw {

namespace {
// The class-wide rotation counter: one per run, shared by every CrossPromo.
struct CrossPromoPick {
    double pickGame = 0;
};
} // namespace

double& CrossPromo::pickGame() { return ctx().statics<CrossPromoPick>().pickGame; }

void CrossPromo::awake() {
    // The feed URLs default to the studio's server; a scene may set its own.
    const std::string url = tovikSettings(ctx()).studioUrl + FeedPath;
    for (std::string* field : {&crossPromoXMLUrlIOS, &crossPromoXMLUrlWeb, &crossPromoXMLUrlAndroid})
        if (field->empty()) *field = url;
    auto bind = [this](Button* button, const char* op) {
        if (!button || !button->onClick.empty()) return;
        button->onClick.context = &ctx();
        button->onClick.entries.push_back({&gameObject(), std::string("CrossPromo.") + op, Arg::none()});
    };
    bind(playButton.get(), "goPromoGame");
    bind(closeButton.get(), "closePromoGame");
}

void CrossPromo::start() { startRoutine(fetchFeed()); }

bool CrossPromo::onScreen() const {
    const Canvas* c = thisCanv.get();
    const auto* group = gameObject().getComponent<CanvasGroup>();
    return c && c->enabled() && gameObject().activeInHierarchy() && group && group->alpha > 0;
}

void CrossPromo::setAlpha(float alpha) {
    if (auto* group = gameObject().getComponent<CanvasGroup>()) group->alpha = alpha;
}

void CrossPromo::prepareFetch() {
    GameObject* parent = gameObject().parent();
    thisCanv = parent ? parent->getComponent<Canvas>() : nullptr;
    if (!txtTitle)
        if (GameObject* o = ctx().findActiveByName("_t8t_title")) txtTitle = o->getComponent<Text>();
    if (!imgPromo512)
        if (GameObject* o = ctx().findActiveByName("_promo512")) imgPromo512 = o->getComponent<RawImage>();
    if (Canvas* mine = thisCanv.get()) {
        // Above every other canvas; meeting itself raises it by one more. The
        // objects kept across loads came with the app's first scene, before
        // any scene loaded since: they are met first, as they stood in it (the
        // copy under the mediator's kept object thus meets itself before the
        // canvases of the scene on screen).
        std::vector<Canvas*> canvases = ctx().findObjectsOfType<Canvas>();
        std::stable_partition(canvases.begin(), canvases.end(),
                              [&](Canvas* c) { return c->gameObject().scene() == &ctx().keptScene(); });
        for (Canvas* c : canvases)
            if (c->sortingOrder >= mine->sortingOrder) mine->sortingOrder = c->sortingOrder + 1;
        mine->setEnabled(false);
    } else {
        ctx().log().error("CrossPromo on " + gameObject().path() + ": its parent has no Canvas; nothing can be shown");
    }
    setAlpha(0);
}

Routine CrossPromo::setThumb() {
    // Replacing `www` drops the previous picture download, which cancels its
    // transfer. Only `www` owns the download, so this routine waits on a weak
    // reference and ends as well when a later pick drops it.
    www = runNet(ctx()).get(thumbURL, WebRequest::Kind::Image);
    std::weak_ptr<WebRequest> request = www;
    if (Text* t = txtTitle.get()) {
        t->richText = false; // a downloaded title shows as written, markup and all
        t->text = promoText;
    }
    co_await waitUntil([w = &request] {
        std::shared_ptr<WebRequest> r = w->lock();
        return !r || r->isDone();
    });
    if (std::shared_ptr<WebRequest> done = request.lock()) tellPictureFailure(*done);
}

void CrossPromo::requestTovikAds() { startRoutine(fetchFeed()); }

void CrossPromo::showTovikAds() {
    if (!network) return;
    if (!www || !www->isDone()) {
        ctx().log().info("no ads available");
        return;
    }
    if (Canvas* c = thisCanv.get()) c->setEnabled(true);
    // A failed download shows as no picture.
    if (RawImage* img = imgPromo512.get()) img->texture = www->sharedTexture();
    setAlpha(1);
}

void CrossPromo::goPromoGame() {
    openPromoLink(ctx(), link);
    closePromoGame();
}

void CrossPromo::closePromoGame() {
    setAlpha(0);
    if (Canvas* c = thisCanv.get()) c->setEnabled(false);
    startRoutine(fetchFeed());
}

void CrossPromo::describe(Describe<CrossPromo>& d) {
    d.purpose("The studio's own full-screen interstitial: shows the studio's other games in turn from the promotion "
              "feed (title in `txtTitle`, picture in `imgPromo512`); `playButton` opens the game's store page, "
              "`closeButton` closes it. The mediator shows it for the network TOVIKINTERSTITIAL.")
        .reacts(Moment::Creation,
                "fills empty feed addresses with the studio server's and binds the two buttons whose lists are empty.")
        .reacts(Moment::FirstFrame, "fetches the feed and prepares the first game.")
        .special("_t8t_title", "an active object of this name gives the title's Text when `txtTitle` is not set.")
        .special("_promo512",
                 "an active object of this name gives the picture's RawImage when `imgPromo512` is not set.");
    // Inherited fields are named through this class, as scenes see them.
    using Url = std::string CrossPromo::*;
    d.field("crossPromoXMLUrlIOS", static_cast<Url>(&CrossPromo::crossPromoXMLUrlIOS))
        .field("crossPromoXMLUrlWeb", static_cast<Url>(&CrossPromo::crossPromoXMLUrlWeb))
        .field("crossPromoXMLUrlAndroid", static_cast<Url>(&CrossPromo::crossPromoXMLUrlAndroid))
        .field("txtTitle", &CrossPromo::txtTitle)
        .field("imgPromo512", &CrossPromo::imgPromo512)
        .field("playButton", &CrossPromo::playButton)
        .field("closeButton", &CrossPromo::closeButton)
        .field("countAds", static_cast<int CrossPromo::*>(&CrossPromo::countAds))
        .field("network", &CrossPromo::network)
        .op("requestTovikAds", &CrossPromo::requestTovikAds)
        .op("showTovikAds", &CrossPromo::showTovikAds)
        .op("goPromoGame", &CrossPromo::goPromoGame)
        .op("closePromoGame", &CrossPromo::closePromoGame);
}

GW_COMPONENT(CrossPromo)

} // namespace gw
