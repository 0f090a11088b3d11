// The feed readers' walks over the count and game elements.
#include "sdk/promo/FeedWalk.h"

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/promo/PromoFeedReader.h"

namespace gw {

bool feedTextNamesApp(const std::string& text, const std::string& appId) {
    return !appId.empty() && text.find(appId) != std::string::npos;
}

bool readFeedId(const XmlElement& element, const char* kind, int& id, FeedFault& fault) {
    const std::optional<std::string> attr = element.attribute("id");
    if (!attr) {
        fault = {element, "id", "", std::string(kind) + " element without an id"};
        return false;
    }
    if (!PromoFeedReader::parseFeedId(*attr, id)) {
        fault = {element, "id", "", std::string(kind) + " id " + quotedForLog(*attr, 40) + " is not a 16-bit integer"};
        return false;
    }
    return true;
}

bool readFeedChild(const XmlElement& game, const char* name, std::string& out, FeedFault& fault) {
    const XmlElement c = game.child(name);
    if (!c) {
        fault = {game, "", name, std::string("game element without ") + name};
        return false;
    }
    out = c.innerText();
    return true;
}

bool walkFeedCount(const XmlElements& counts, int& countAds, FeedFault& fault) {
    // The last count element wins, and a feed with none leaves `countAds` as it was. Ids read
    // before a fault stay written.
    for (const auto& n : counts) {
        int id = 0;
        if (!readFeedId(n, "count", id, fault)) return false;
        countAds = id;
    }
    return true;
}

bool walkFeedRotation(const XmlElements& games, double& pickGame, int countAds, const std::string& appId,
                      FeedValues values, FeedWalkEvents& events, FeedFault& fault) {
    // The counter moves before any entry is read, so a walk that ends in a fault has still used up
    // its turn. With `countAds` 3 it goes 0, 1, 2, 3, then back to 1.
    pickGame = pickGame < countAds ? pickGame + 1 : 1;
    for (const auto& n : games) {
        int id = 0;
        if (!readFeedId(n, "game", id, fault)) return false;
        if (id != pickGame) {
            events.passedOver(n, id, pickGame);
            continue;
        }
        // `values` holds references, so these reads write straight into the caller's strings. They
        // run in order and stop at the first missing child: without a Link, the new title and
        // picture address are already in place beside the previous link.
        if (!readFeedChild(n, "promoText", values.promoText, fault) ||
            !readFeedChild(n, "thumbURL", values.thumbURL, fault) || !readFeedChild(n, "Link", values.link, fault))
            return false;
        if (feedTextNamesApp(values.link, appId)) {
            events.thisApp(n);
            break;
        }
        // No break here: a later entry with the same id overwrites the values and is reported too.
        events.otherApp(n);
    }
    return true;
}

bool walkFeedScan(const XmlElements& games, double& pickGame, int countAds, const std::string& appId, FeedValues values,
                  FeedWalkEvents& events, FeedFault& fault) {
    for (const auto& n : games) {
        // Unlike the rotation, the counter stops at `countAds` and does not wrap. From 0 with a
        // count of 2, ids 1, 2, 3 meet counters 1, 2, 2, so the third is passed over.
        if (pickGame < countAds) pickGame += 1;
        int id = 0;
        if (!readFeedId(n, "game", id, fault)) return false;
        if (id != pickGame) {
            events.passedOver(n, id, pickGame);
            continue;
        }
        if (!readFeedChild(n, "bundleId", values.promoText, fault)) return false;
        if (!feedTextNamesApp(values.promoText, appId)) {
            events.otherApp(n);
            continue;
        }
        // Reported before adsEnabled is read, so a fault there can still follow this event.
        events.thisApp(n);
        std::string text;
        if (!readFeedChild(n, "adsEnabled", text, fault)) return false;
        events.adsValue(n, text);
        break;
    }
    return true;
}

} // namespace gw
