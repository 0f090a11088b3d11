// What the studio's promotion-feed readers share: choosing the feed URL by
// platform, the fetch routine, reading the game count, and the two ways of
// picking a `game` entry (the rotation of the interstitial and the icon, the
// positional scan of the ads switch). A reader derives from this and fills in
// its preparation, completion, texts and what it does with a pick.
#pragma once

#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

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

    // The values of the entry picked last.
    const std::string& pickedPromoText() const { return promoText; }
    const std::string& pickedThumbURL() const { return thumbURL; }
    const std::string& pickedLink() const { return link; }
    // The reader class's rotation counter: the `id` picked last.
    double currentPick() { return pickGame(); }

    // Reading a feed `id`: a 16-bit signed integer with an optional sign and
    // optional white space around it.
    static bool parseFeedId(const std::string& text, int& out);

protected:
    enum class Walk { Rotation, PositionalScan };

    virtual void prepareFetch() {}
    virtual void completeFetch() {}
    virtual std::string errorPrefix() const = 0;
    virtual std::string selfMatchLine() const = 0;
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

private:
    friend struct FeedProcessing;
    bool contains(const std::string& text) const;
};

} // namespace gw
