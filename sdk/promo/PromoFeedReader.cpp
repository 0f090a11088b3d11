// The feed fetch and the processing of its `count` and `game` elements.
#include "sdk/promo/PromoFeedReader.h"

#include "platform/core/Context.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/common/RunServices.h"
#include "sdk/promo/FeedWalk.h"

#include <cstdint>
#include <limits>

namespace gw {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

bool PromoFeedReader::parseFeedId(const std::string& text, int& out) {
    std::size_t i = 0, end = text.size();
    while (i < end && isSpace(text[i])) ++i;
    while (end > i && isSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= end) return false;
    long value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > 40000) return false; // beyond 16 bits either way; stop before it can overflow
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

bool PromoFeedReader::contains(const std::string& text) const {
    const std::string& id = ctx().app().applicationIdentifier();
    // An empty identifier would match every entry and refetch without end.
    return !id.empty() && text.find(id) != std::string::npos;
}

// The processing steps: the walks of FeedWalk, acted on with the reader's
// state at hand.
struct FeedProcessing : FeedWalkEvents {
    PromoFeedReader& r;
    explicit FeedProcessing(PromoFeedReader& reader) : r(reader) {}

    bool formatError(const FeedFault& fault) {
        r.ctx().log().error(r.errorPrefix() + "bad feed: " + fault.what);
        return false;
    }

    void otherApp(const pugi::xml_node&) override {
        if (r.walk() == PromoFeedReader::Walk::Rotation)
            r.onPicked();
        else
            r.onScanned(false, {});
    }
    void thisApp(const pugi::xml_node&) override {
        r.ctx().log().info(r.selfMatchLine());
        // Rotation: this app itself; fetching again moves on to the next entry.
        if (r.walk() == PromoFeedReader::Walk::Rotation) r.startRoutine(r.fetchFeed());
    }
    void adsValue(const pugi::xml_node&, const std::string& text) override { r.onScanned(true, text); }

    bool processGamesCount(const pugi::xpath_node_set& nodes) {
        FeedFault fault;
        return walkFeedCount(nodes, r.countAds, fault) || formatError(fault);
    }

    bool processGames(const pugi::xpath_node_set& nodes) {
        FeedFault fault;
        FeedValues values{r.promoText, r.thumbURL, r.link};
        const std::string& app = r.ctx().app().applicationIdentifier();
        const bool ok = r.walk() == PromoFeedReader::Walk::Rotation
                            ? walkFeedRotation(nodes, r.pickGame(), r.countAds, app, values, *this, fault)
                            : walkFeedScan(nodes, r.pickGame(), r.countAds, app, values, *this, fault);
        return ok || formatError(fault);
    }
};

Routine PromoFeedReader::fetchFeed() {
    prepareFetch();
    RuntimePlatform platform = ctx().app().platform();
    std::string url = platform == RuntimePlatform::Android        ? crossPromoXMLUrlAndroid
                      : platform == RuntimePlatform::IPhonePlayer ? crossPromoXMLUrlIOS
                                                                  : crossPromoXMLUrlWeb;
    std::shared_ptr<WebRequest> www = runNet(ctx()).get(url, WebRequest::Kind::Text);
    co_await waitUntil([r = www.get()] { return r->isDone(); });
    if (!www->error().empty()) {
        ctx().log().info(errorPrefix() + www->error());
        co_return;
    }
    pugi::xml_document doc;
    if (std::string why; !readXmlDocument(www->text(), doc, why)) {
        ctx().log().error(errorPrefix() + "the feed " + url + " is not XML: " + why);
        co_return;
    }
    FeedProcessing p{*this};
    if (!p.processGamesCount(doc.select_nodes("games/count"))) co_return;
    if (!p.processGames(doc.select_nodes("games/game"))) co_return;
    completeFetch();
}

} // namespace gw
