// The feed fetch and the processing of its `count` and `game` elements.
#include "sdk/promo/PromoFeedReader.h"

#include "platform/core/Context.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/common/RunServices.h"
#include "sdk/promo/FeedWalk.h"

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
    return feedTextNamesApp(text, ctx().app().applicationIdentifier());
}

// The processing steps: the walks of FeedWalk, acted on with the reader's
// state at hand.
struct FeedProcessing : FeedWalkEvents {
    PromoFeedReader& r;
    bool selfMatched = false;
    bool pickedOther = false; // the rotation picked another game in this pass
    explicit FeedProcessing(PromoFeedReader& reader) : r(reader) {}

    bool formatError(const FeedFault& fault) {
        r.ctx().log().error(r.errorPrefix() + PromoFeedReader::BadFeed + fault.what);
        return false;
    }

    void otherApp(const XmlElement&) override {
        if (r.walk() == PromoFeedReader::Walk::Rotation) {
            pickedOther = true;
            r.onPicked();
        } else
            r.onScanned(false, {});
    }
    void thisApp(const XmlElement&) override {
        r.ctx().log().info(r.selfMatchLine());
        // Rotation: this app itself; fetching again moves on to the next entry
        // (after a pause once a whole round has been this app).
        if (r.walk() == PromoFeedReader::Walk::Rotation) {
            selfMatched = true;
            r.fetchAfterSelfMatch();
        }
    }
    void adsValue(const XmlElement&, const std::string& text) override { r.onScanned(true, text); }

    bool processGamesCount(const pugi::xpath_node_set& nodes) {
        FeedFault fault;
        return walkFeedCount(xmlElements(nodes), r.countAds, fault) || formatError(fault);
    }

    bool processGames(const pugi::xpath_node_set& nodes) {
        FeedFault fault;
        FeedValues values{r.promoText, r.thumbURL, r.link};
        const std::string& app = r.ctx().app().applicationIdentifier();
        const bool ok = r.walk() == PromoFeedReader::Walk::Rotation
                            ? walkFeedRotation(xmlElements(nodes), r.pickGame(), r.countAds, app, values, *this, fault)
                            : walkFeedScan(xmlElements(nodes), r.pickGame(), r.countAds, app, values, *this, fault);
        // A pass that picked another game (also one that then ends at a
        // format error), or found no entry for its pick, ends a series of
        // self-matches.
        if ((ok || pickedOther) && r.walk() == PromoFeedReader::Walk::Rotation && !selfMatched) r.selfMatchRun_ = 0;
        return ok || formatError(fault);
    }
};

void PromoFeedReader::tellPictureFailure(const WebRequest& picture) {
    if (picture.isDone() && !picture.error().empty() && !picture.errorLogged())
        ctx().log().error(errorPrefix() + "picture: " + picture.error());
}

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
    // Another fetch of this reader still waits for its document (a player's
    // fetch overlapped this one): its pick takes the series on, so the reader
    // keeps one fetch and one schedule of pauses, never two.
    if (requestsRunning_ > 0) return;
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
    if (!p.processGames(doc.select_nodes("games/game"))) return false;
    completeFetch();
    return true;
}

} // namespace gw
