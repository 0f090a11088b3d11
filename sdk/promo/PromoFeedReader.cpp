// The feed fetch and the processing of its `count` and `game` elements.
#include "sdk/promo/PromoFeedReader.h"

#include "platform/core/Context.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/common/RunServices.h"

#include <cstdint>
#include <cstdio>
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

bool PromoFeedReader::containsThisApp(const std::string& text) const {
    const std::string& id = ctx().app().applicationIdentifier();
    // An empty identifier would match every entry and refetch without end.
    return !id.empty() && text.find(id) != std::string::npos;
}

// The processing steps, with the reader's state at hand.
struct FeedProcessing {
    PromoFeedReader& r;

    void formatError(const std::string& what) { r.ctx().log().error(r.errorPrefix() + "bad feed: " + what); }

    bool readId(const pugi::xml_node& element, const char* kind, int& id) {
        pugi::xml_attribute attr = element.attribute("id");
        if (!attr) return formatError(std::string(kind) + " element without an id"), false;
        if (!PromoFeedReader::parseFeedId(attr.value(), id))
            return formatError(std::string(kind) + " id " + quotedForLog(attr.value(), 40) +
                               " is not a 16-bit integer"),
                   false;
        return true;
    }

    bool child(const pugi::xml_node& game, const char* name, std::string& out) {
        pugi::xml_node c = game.child(name);
        if (!c) return formatError(std::string("game element without ") + name), false;
        out = xmlInnerText(c);
        return true;
    }

    bool processGamesCount(const pugi::xpath_node_set& nodes) {
        for (const auto& n : nodes) {
            int id = 0;
            if (!readId(n.node(), "count", id)) return false;
            r.countAds = id;
        }
        return true;
    }

    bool processRotation(const pugi::xpath_node_set& nodes) {
        double& pick = r.pickGame();
        pick = pick < r.countAds ? pick + 1 : 1;
        for (const auto& n : nodes) {
            int id = 0;
            if (!readId(n.node(), "game", id)) return false;
            if (id != pick) continue;
            if (!child(n.node(), "promoText", r.promoText) || !child(n.node(), "thumbURL", r.thumbURL) ||
                !child(n.node(), "Link", r.link))
                return false;
            if (r.containsThisApp(r.link)) {
                // This app itself: fetch again, which moves on to the next entry.
                r.ctx().log().info(r.selfMatchLine());
                r.fetchAfterSelfMatch();
                return true;
            }
            r.onPicked();
        }
        r.selfMatchRun_ = 0;
        return true;
    }

    bool processScan(const pugi::xpath_node_set& nodes) {
        double& pick = r.pickGame();
        for (const auto& n : nodes) {
            if (pick < r.countAds) pick += 1;
            int id = 0;
            if (!readId(n.node(), "game", id)) return false;
            if (id != pick) continue;
            if (!child(n.node(), "bundleId", r.promoText)) return false;
            if (!r.containsThisApp(r.promoText)) {
                r.onScanned(false, {});
                continue;
            }
            r.ctx().log().info(r.selfMatchLine());
            std::string adsValue;
            if (!child(n.node(), "adsEnabled", adsValue)) return false;
            r.onScanned(true, adsValue);
            break;
        }
        return true;
    }
};

double PromoFeedReader::selfMatchPause(int rounds) {
    double pause = firstSelfMatchPause;
    for (int i = 1; i < rounds && pause < maxSelfMatchPause; ++i) pause *= 2;
    return pause < maxSelfMatchPause ? pause : maxSelfMatchPause;
}

void PromoFeedReader::fetchAfterSelfMatch() {
    // A round is as many picks as the rotation has: with a count of N, N
    // self-matches in a row have met every entry the counter can pick.
    // A feed listing this app under many ids still pauses every 16 fetches.
    const int round = countAds < 1 ? 1 : countAds > maxSelfMatchRound ? maxSelfMatchRound : countAds;
    ++selfMatchRun_;
    if (selfMatchRun_ % round != 0) {
        startRoutine(fetchFeed());
        return;
    }
    const double pause = selfMatchPause(selfMatchRun_ / round);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", pause);
    ctx().log().info(readerName() + ": every entry the feed offers in turn is this app; fetching it again in " +
                     seconds + " s");
    pausedFetch_ = fetchSerial_;
    startRoutine(fetchAfterPause(pause, fetchSerial_));
}

void PromoFeedReader::onDisable() {
    // An object that goes inactive has every routine of its components
    // stopped right after this (a component merely switched off keeps them):
    // what they were waiting for is noted, to be taken up again.
    if (gameObject().activeInHierarchy()) return;
    fetchCut_ = fetchCut_ || requestsRunning_ > 0 || pausedFetch_ != 0;
    requestsRunning_ = 0;
    pausedFetch_ = 0;
}

void PromoFeedReader::onEnable() {
    if (!fetchCut_) return;
    fetchCut_ = false;
    startRoutine(fetchFeed());
}

Routine PromoFeedReader::fetchAfterPause(double seconds, unsigned serial) {
    co_await waitSecondsRealtime(seconds);
    // Any fetch started meanwhile has taken this one's place.
    if (serial == fetchSerial_) startRoutine(fetchFeed());
}

Routine PromoFeedReader::fetchFeed() {
    ++fetchSerial_;
    pausedFetch_ = 0;
    prepareFetch();
    RuntimePlatform platform = ctx().app().platform();
    std::string url = platform == RuntimePlatform::Android        ? crossPromoXMLUrlAndroid
                      : platform == RuntimePlatform::IPhonePlayer ? crossPromoXMLUrlIOS
                                                                  : crossPromoXMLUrlWeb;
    std::shared_ptr<WebRequest> www = runNet(ctx()).get(url, WebRequest::Kind::Text);
    ++requestsRunning_;
    co_await waitUntil([r = www.get()] { return r->isDone(); });
    --requestsRunning_;
    if (!www->error().empty()) {
        ctx().log().info(errorPrefix() + www->error());
        co_return;
    }
    processFeed(www->text(), url);
}

bool PromoFeedReader::processFeed(const std::string& text, const std::string& url) {
    pugi::xml_document doc;
    if (std::string why; !readXmlDocument(text, doc, why)) {
        ctx().log().error(errorPrefix() + "the feed " + url + " is not XML: " + why);
        return false;
    }
    FeedProcessing p{*this};
    if (!p.processGamesCount(doc.select_nodes("games/count"))) return false;
    bool ok = walk() == Walk::Rotation ? p.processRotation(doc.select_nodes("games/game"))
                                       : p.processScan(doc.select_nodes("games/game"));
    if (!ok) return false;
    completeFetch();
    return true;
}

} // namespace gw
