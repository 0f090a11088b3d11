// The feed readers' walks over the count and game elements.
#include "sdk/promo/FeedWalk.h"

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/promo/PromoFeedReader.h"

namespace gw {

// Walks node sets the caller has already selected, reading ids and child texts through two checked
// helpers that fill `fault` and return false, which ends the walk. The count walk has to run
// first, because its result bounds the counter in the other two. That counter and the value
// strings belong to the caller, so they keep what a walk wrote even when it fails.
bool feedTextNamesApp(const std::string& text, const std::string& appId) {
    return !appId.empty() && text.find(appId) != std::string::npos;
}

bool readFeedId(const pugi::xml_node& element, const char* kind, int& id, FeedFault& fault) {
    pugi::xml_attribute attr = element.attribute("id");
    if (!attr) {
        fault = {element, "id", "", std::string(kind) + " element without an id"};
        return false;
    }
    if (!PromoFeedReader::parseFeedId(attr.value(), id)) {
        fault = {element, "id", "",
                 std::string(kind) + " id " + quotedForLog(attr.value(), 40) + " is not a 16-bit integer"};
        return false;
    }
    return true;
}

bool readFeedChild(const pugi::xml_node& game, const char* name, std::string& out, FeedFault& fault) {
    pugi::xml_node c = game.child(name);
    if (!c) {
        fault = {game, "", name, std::string("game element without ") + name};
        return false;
    }
    out = xmlInnerText(c);
    return true;
}

bool walkFeedCount(const pugi::xpath_node_set& counts, int& countAds, FeedFault& fault) {
    for (const auto& n : counts) {
        int id = 0;
        if (!readFeedId(n.node(), "count", id, fault)) return false;
        // The last count element wins; with none, the caller's value stands.
        countAds = id;
    }
    return true;
}

bool walkFeedRotation(const pugi::xpath_node_set& games, double& pickGame, int countAds, const std::string& appId,
                      FeedValues values, FeedWalkEvents& events, FeedFault& fault) {
    // With a count of 3 the counter goes 0, 1, 2, 3, 1; a count of 0 or less gives 1 on each pass.
    // It moves before any entry is read, so a pass that fails has still used its turn.
    pickGame = pickGame < countAds ? pickGame + 1 : 1;
    for (const auto& n : games) {
        int id = 0;
        // Ids are checked before they are compared, so a malformed one ends the pass even on an
        // entry that would not be picked.
        if (!readFeedId(n.node(), "game", id, fault)) return false;
        if (id != pickGame) {
            events.passedOver(n.node(), id, pickGame);
            continue;
        }
        if (!readFeedChild(n.node(), "promoText", values.promoText, fault) ||
            !readFeedChild(n.node(), "thumbURL", values.thumbURL, fault) ||
            !readFeedChild(n.node(), "Link", values.link, fault))
            return false;
        if (feedTextNamesApp(values.link, appId)) {
            events.thisApp(n.node());
            break;
        }
        // No break here: a later entry with the same id is read too and overwrites these values.
        events.otherApp(n.node());
    }
    return true;
}

bool walkFeedScan(const pugi::xpath_node_set& games, double& pickGame, int countAds, const std::string& appId,
                  FeedValues values, FeedWalkEvents& events, FeedFault& fault) {
    for (const auto& n : games) {
        // From 0 with a count of 3, five entries are compared with 1, 2, 3, 3, 3. Nothing here
        // resets the counter, so another pass starting at 3 compares every entry with 3.
        if (pickGame < countAds) pickGame += 1;
        int id = 0;
        if (!readFeedId(n.node(), "game", id, fault)) return false;
        if (id != pickGame) {
            events.passedOver(n.node(), id, pickGame);
            continue;
        }
        if (!readFeedChild(n.node(), "bundleId", values.promoText, fault)) return false;
        if (!feedTextNamesApp(values.promoText, appId)) {
            events.otherApp(n.node());
            continue;
        }
        events.thisApp(n.node());
        std::string text;
        // Read after `thisApp` is reported, so a missing adsEnabled faults without an `adsValue`
        // call.
        if (!readFeedChild(n.node(), "adsEnabled", text, fault)) return false;
        events.adsValue(n.node(), text);
        break;
    }
    return true;
}

} // namespace gw
