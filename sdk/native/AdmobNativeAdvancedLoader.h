// The native-ad presenter: a scene component with two prepared layouts (an
// app-install one and a content one, both hidden on the first frame) that
// takes the first ad the mediator has captured, fills texts and image slots,
// registers the views with the ad and shows the layout. One ad per presenter;
// when it is disabled it asks the mediator for the next ad 2 s later.
#pragma once

#include "platform/ads/AdClients.h"
#include "platform/core/ComponentDecl.h"
#include "platform/ui/Widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class TovikSdk;

class AdmobNativeAdvancedLoader : public Component {
public:
    // Cuts, in UTF-16 code units, of what the layouts show.
    static constexpr std::size_t HeadlineUnits = 25;
    static constexpr std::size_t BodyUnits = 90;
    static constexpr std::size_t AdvertiserUnits = 15;
    // Texts shown whole (price, store, call to action) are bounded all the
    // same: a text of megabytes would be laid out again on every frame.
    static constexpr std::size_t MaxShownUnits = 1024;

    // ---- scene settings: the app-install layout ----
    Ref<GameObject> AppInstallParentObject;
    Ref<RawImage> AppInstallAdchoicesLogo;
    std::vector<Ref<GameObject>> appInstallImages; // slots, each with an Image
    Ref<RawImage> AppInstallIcon;
    Ref<Text> AppInstallHeadLineText;
    Ref<Text> AppInstallBodyText;
    Ref<Text> AppInstallPrice;
    Ref<Text> AppInstallCallToAction;
    Ref<Text> AppInstallStore;
    // ---- scene settings: the content layout ----
    Ref<GameObject> ContentParentObject;
    Ref<RawImage> ContentAdAdchoicesLogo;
    std::vector<Ref<GameObject>> contentAdImages;
    Ref<Text> ContentAdHeadingText;
    Ref<Text> ContentAdAdvertiserText;
    Ref<Text> ContentAdBodyText;
    Ref<Text> ContentAdCalltoActionText;
    // Set once an ad has been taken; while set no further ad is taken.
    bool ShowStatus = false;

    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<AdmobNativeAdvancedLoader>& d);

private:
    TovikSdk* mediator();
    void showAppInstall(TovikSdk& sdk);
    void showContent(TovikSdk& sdk);
    // Puts image i of `images` into slot i; returns the slots' objects.
    std::vector<const GameObject*> fillSlots(const std::vector<Ref<GameObject>>& slots,
                                             const std::vector<std::shared_ptr<const Texture>>& images,
                                             const std::string& label);
    // `value` for a view that shows it whole, cut at MaxShownUnits with an error line.
    std::string whole(const std::string& value, const char* field);
    void info(const std::string& text);
    void timeLine(const char* what);
    // One error line naming the settings that are not set, the parts they show left out.
    void reportMissing(const char* layout, const std::vector<const char*>& missing);

    std::shared_ptr<const NativeAppInstallAd> appInstallAd;
    std::shared_ptr<const NativeContentAd> contentAd;
    bool toldNoMediator_ = false;
};

} // namespace gw
