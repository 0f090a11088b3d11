// What the studio's promotion-feed readers share: choosing the feed URL by
// platform, the fetch routine, reading the game count, and the two ways of
// picking a `game` entry (the rotation of the interstitial and the icon, the
// positional scan of the ads switch), and the pause before fetching again a
// feed whose every pick was this app. A reader derives from this and fills in
// its preparation, completion, texts and what it does with a pick.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"

#include <string>

namespace gw {

class PromoFeedReader : public Component {
public:
    int countAds = 3;
    std::string crossPromoXMLUrlAndroid;
    std::string crossPromoXMLUrlIOS;
    std::string crossPromoXMLUrlWeb;

    // Downloads the reader's feed and processes it. Waits for the request as
    // long as it runs: the transfer layer bounds it.
    Routine fetchFeed();

    // What the fetch does with a downloaded document (`url` names it in error
    // lines): reads it, the count, then the entries, and completes. False
    // when it ended early, with an error line.
    bool processFeed(const std::string& text, const std::string& url);

    // The values of the entry picked last.
    const std::string& pickedPromoText() const { return promoText; }
    const std::string& pickedThumbURL() const { return thumbURL; }
    const std::string& pickedLink() const { return link; }
    // The reader class's rotation counter: the `id` picked last.
    double currentPick() { return pickGame(); }

    // A self-match fetches the feed again at once, unless the run of
    // self-matches has gone once round the whole rotation (every pick was
    // this app; a round is the count, at least 1 and at most
    // `maxSelfMatchRound`): then the next fetch waits, in unscaled seconds,
    // first `firstSelfMatchPause`, doubling at every further round up to
    // `maxSelfMatchPause`. A pick of another game, or of no entry, ends the
    // run. A fetch started otherwise in the meantime drops the waiting one; a
    // self-match while another fetch is on its way leaves the series to it.
    static constexpr double firstSelfMatchPause = 2;
    static constexpr double maxSelfMatchPause = 60;
    static constexpr int maxSelfMatchRound = 16;
    static double selfMatchPause(int rounds);
    // Whether a fetch waits for its document.
    bool fetching() const { return requestsRunning_ > 0; }
    // Whether a fetch is waiting out such a pause.
    bool pausedAfterSelfMatches() const { return pausedFetch_ != 0; }

    // Reading a feed `id`: a 16-bit signed integer with an optional sign and
    // optional white space around it.
    static bool parseFeedId(const std::string& text, int& out);
    // What follows a reader's error prefix when a feed has a format error.
    static constexpr const char* BadFeed = "bad feed: ";

    // A fetch, or its pause, cut short by the object's deactivation (a menu
    // panel hidden) starts again when the object is active again.
    void onEnable() override;
    void onDisable() override;

protected:
    enum class Walk { Rotation, PositionalScan };

    virtual void prepareFetch() {}
    virtual void completeFetch() {}
    virtual std::string errorPrefix() const = 0;
    virtual std::string selfMatchLine() const = 0;
    // How the reader names itself in its own lines ("Tovik icon").
    virtual std::string readerName() const = 0;
    virtual Walk walk() const { return Walk::Rotation; }
    // The reader class's counter, shared by all its components for the run.
    virtual double& pickGame() = 0;
    // Rotation: the picked entry is another game; its values are set.
    virtual void onPicked() {}
    // Positional scan: an examined entry, and whether it is this app. For this
    // app, `adsValue` is the entry's adsEnabled text.
    virtual void onScanned(bool isThisApp, const std::string& adsValue) {}

    std::string promoText;
    std::string thumbURL;
    std::string link;

    // Whether `text` holds the application identifier (never for an empty one).
    bool containsThisApp(const std::string& text) const;
    // A picture download that ended in failure is told once, in the reader's
    // words (a feed's failure reads "PREFIX" + why, a picture's "PREFIX
    // picture: " + why), unless its failure was already told.
    void tellPictureFailure(const WebRequest& picture);

private:
    friend struct FeedProcessing;
    void fetchAfterSelfMatch();
    Routine fetchAfterPause(double seconds, unsigned serial);

    unsigned fetchSerial_ = 0; // fetches started by this reader
    unsigned pausedFetch_ = 0; // the serial a pending paused fetch follows; 0 for none
    int selfMatchRun_ = 0;     // self-matching fetches in a row
    int requestsRunning_ = 0;  // feed requests not yet done
    bool fetchCut_ = false;    // a fetch or pause was running at the last deactivation
};

} // namespace gw
