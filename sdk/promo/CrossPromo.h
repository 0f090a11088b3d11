// The studio's own full-screen interstitial: one of the studio's other games,
// taken in turn from the interstitial feed, prepared in the background and
// shown on the mediator's request, with buttons to open its store page and to
// close it.
#pragma once

#include "platform/net/WebRequest.h"
#include "platform/ui/Widgets.h"
#include "sdk/promo/PromoFeedReader.h"

#include <memory>

namespace gw {

class CrossPromo : public PromoFeedReader {
public:
    static constexpr const char* FeedPath = "/varuzurudivize/ts_android_interstitial.xml";
    // Its lines, as the feed check quotes them.
    static constexpr const char* ErrorPrefix = "Tovik Interstitial ERROR: ";
    static constexpr const char* SelfMatchLine = "name matched intersitial";

    Ref<Text> txtTitle;
    Ref<RawImage> imgPromo512;
    // The accept and close buttons. A template cannot refer upwards to the
    // component, so it names its buttons here and the component binds them
    // to goPromoGame and closePromoGame when their lists are empty.
    Ref<Button> playButton;
    Ref<Button> closeButton;

    void awake() override;
    void start() override;

    Routine setThumb();
    void requestTovikAds();
    void showTovikAds();
    void goPromoGame();
    void closePromoGame();

    bool ready() const { return network; }
    // Whether the interstitial is on screen now (shown, not yet closed).
    bool onScreen() const;
    const WebRequest* picture() const { return www.get(); }
    std::weak_ptr<const WebRequest> pictureRequest() const { return www; }
    Canvas* canvas() const { return thisCanv.get(); }

    static void describe(Describe<CrossPromo>& d);

protected:
    void prepareFetch() override;
    void completeFetch() override { network = true; }
    std::string errorPrefix() const override { return ErrorPrefix; }
    std::string selfMatchLine() const override { return SelfMatchLine; }
    std::string readerName() const override { return "Tovik Interstitial"; }
    double& pickGame() override;
    void onPicked() override { startRoutine(setThumb()); }

private:
    void setAlpha(float alpha);

    std::shared_ptr<WebRequest> www;
    Ref<Canvas> thisCanv;
    bool network = false;
};

} // namespace gw
