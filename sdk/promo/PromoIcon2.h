// The small promotion icon a menu carries: the picture of one of the studio's
// other games, taken in turn from the icon feed; pressing it opens the game's
// store link and moves on to the next game.
#pragma once

#include "platform/net/WebRequest.h"
#include "platform/ui/Widgets.h"
#include "sdk/promo/PromoFeedReader.h"

#include <memory>

namespace gw {

class PromoIcon2 : public PromoFeedReader {
public:
    static constexpr const char* AndroidFeedPath = "/varuzurudivize/ts_android_icon2.xml";
    static constexpr const char* IOSFeedPath = "/varuzurudivize/ts_ios_icon2.xml";
    // Its lines, as the feed check quotes them.
    static constexpr const char* ErrorPrefix = "Tovik icon ERROR: ";
    static constexpr const char* SelfMatchLine = "tovik icon name matched";
    static constexpr const char* NothingToOpenLine =
        "Tovik icon: no other game picked yet, nothing to open; fetching the feed again";

    Ref<RawImage> promoImage;

    void awake() override;
    void start() override;

    // Downloads the picked entry's picture and shows the icon once it is
    // complete. A later call drops a download still running, so the pick
    // made last is the one shown.
    Routine setThumb();
    // Opens the picked game's link and fetches the feed again. With no other
    // game picked yet there is nothing to open: a line says so and the feed
    // is fetched again.
    void goPromoGame();
    // Fetches the feed again now, as the first frame does: the icon hides
    // until the next game's picture has arrived.
    void fetch();

    // A picture download whose wait was cut by a deactivation is waited for
    // again, besides what the feed reading takes up again.
    void onEnable() override;
    void onDisable() override;

    bool shown() const;
    std::weak_ptr<const WebRequest> pictureRequest() const { return thumb_; }

    static void describe(Describe<PromoIcon2>& d);

protected:
    void prepareFetch() override { show(false); }
    std::string errorPrefix() const override { return ErrorPrefix; }
    std::string selfMatchLine() const override { return SelfMatchLine; }
    std::string readerName() const override { return "Tovik icon"; }
    double& pickGame() override;
    void onPicked() override;

private:
    // Alpha 1 and taking presses, or alpha 0 and letting them through: a
    // hidden icon is never pressed by accident.
    void show(bool visible);
    // Waits for the current picture download and shows it when complete.
    Routine waitForThumb();

    std::shared_ptr<WebRequest> thumb_;
    bool thumbWaiting_ = false; // a routine waits for `thumb_`
    bool thumbCut_ = false;     // that wait was cut by the last deactivation
};

} // namespace gw
