// Laying out a captured native ad in the scene's own widgets.
#include "sdk/native/AdmobNativeAdvancedLoader.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteSizes.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/native/TextCut.h"

#include <charconv>

namespace gw {

namespace {

std::string numberText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

template <class C>
const GameObject* objectOf(const Ref<C>& ref) {
    // An unset reference becomes a null pointer, which the register calls below receive as it is.
    // The result is a plain address into the scene and owns nothing.
    return ref ? &ref->gameObject() : nullptr;
}

// Keeps only the pointer to the name, so callers pass string literals, which outlive the list that
// reportMissing reads.
template <class C>
void note(const Ref<C>& ref, const char* name, std::vector<const char*>& missing) {
    if (!ref) missing.push_back(name);
}

// An ad's text shows as written: markup in it is the advertiser's text, not ours.
void setText(const Ref<Text>& text, const std::string& value) {
    // An unset widget is passed over silently here because reportMissing has already named it for
    // the whole layout.
    if (!text) return;
    text->richText = false;
    text->text = value;
}

} // namespace

void AdmobNativeAdvancedLoader::info(const std::string& text) { ctx().log().info(text); }

// For texts that are meant to be read in full. Up to and including MaxShownUnits the value passes
// unchanged; beyond that it is cut and, unlike the direct cutToUnits calls for headline and body,
// the cut is logged as an error. The field argument serves only that message.
std::string AdmobNativeAdvancedLoader::whole(const std::string& value, const char* field) {
    const std::size_t units = utf16Length(value);
    if (units <= MaxShownUnits) return value;
    ctx().log().error("AdmobNativeAdvancedLoader on " + gameObject().path() + ": the ad's " + field + " is " +
                      std::to_string(units) + " UTF-16 units long; only the first " + std::to_string(MaxShownUnits) +
                      " are shown");
    return cutToUnits(value, MaxShownUnits);
}

// The label and the number are joined without a separator, as in "Before4.05". The clock value is
// narrowed to float first so that the line shows the few digits of a float and not those of a
// double.
void AdmobNativeAdvancedLoader::timeLine(const char* what) {
    info(what + numberText(static_cast<float>(ctx().time().realtimeSinceStartup())));
}

TovikSdk* AdmobNativeAdvancedLoader::mediator() {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    // update() comes through here each frame, so the flag limits the message to one per presenter.
    // The lookup itself is repeated on every call, so a mediator that turns up later is still
    // found.
    if (!sdk && !toldNoMediator_) {
        toldNoMediator_ = true;
        info("AdmobNativeAdvancedLoader on " + gameObject().path() +
             ": no ad mediator (TovikSdk) in this run; the native ad stays hidden");
    }
    return sdk;
}

// Writes one error for a whole layout. The separator goes in front of each name except the first,
// so AppInstallIcon and AppInstallPrice come out as "AppInstallIcon, AppInstallPrice". Nothing is
// aborted: the layout is still filled with the widgets it has.
void AdmobNativeAdvancedLoader::reportMissing(const char* layout, const std::vector<const char*>& missing) {
    if (missing.empty()) return;
    std::string names;
    for (const char* m : missing) names += (names.empty() ? "" : ", ") + std::string(m);
    ctx().log().error("AdmobNativeAdvancedLoader on " + gameObject().path() + ": the " + layout + " layout has no " +
                      names + "; those parts of the ad are not shown");
}

// ------------------------------------------------------------------ moments

void AdmobNativeAdvancedLoader::start() {
    // Both layouts stay out of sight until showAppInstall or showContent activates its own as the
    // last step.
    if (ContentParentObject) ContentParentObject->SetActive(false);
    if (AppInstallParentObject) AppInstallParentObject->SetActive(false);
}

void AdmobNativeAdvancedLoader::update() {
    TovikSdk* sdk = mediator();
    if (!sdk) return;
    // The app-install ad has priority when both are ready. showAppInstall sets ShowStatus, which
    // makes the next test fail, and the content ad's ready flag then stays up in the mediator for
    // another presenter.
    if (sdk->NativeAppInstallAdReady && !ShowStatus) showAppInstall(*sdk);
    // Never in a frame in which the app-install ad was taken.
    if (sdk->NativeContentAdReady && !ShowStatus) showContent(*sdk);
}

void AdmobNativeAdvancedLoader::onDisable() {
    // Runs whether or not this presenter ever showed an ad, and each disable schedules a further
    // request. The delay is counted by the mediator, not by this object, which is being disabled.
    if (TovikSdk* sdk = mediator()) sdk->RequestNativeAdvancedDelayed();
}

// -------------------------------------------------------------- image slots

std::vector<const GameObject*>
AdmobNativeAdvancedLoader::fillSlots(const std::vector<Ref<GameObject>>& slots,
                                     const std::vector<std::shared_ptr<const Texture>>& images,
                                     const std::string& label) {
    // Slots and images are paired by index, and a skipped slot does not pass its image on. With
    // three slots, the second lacking an Image, and an ad with two images, slot 0 gets image 0,
    // image 1 is not shown, slot 2 keeps its placeholder, and the returned views are slots 0 and
    // 2.
    std::vector<const GameObject*> views;
    SpriteSizes& sizes = ctx().get<SpriteSizes>();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The label arrives with its bracket open, so "AppInstall Image [" and index 0 give
        // "AppInstall Image [0]".
        const std::string slot = label + std::to_string(i) + "]";
        GameObject* o = slots[i].get();
        Image* image = o ? o->getComponent<Image>() : nullptr;
        if (!image) {
            ctx().log().error("AdmobNativeAdvancedLoader on " + gameObject().path() + ": " + slot + " is " +
                              (o ? "an object without an Image" : "not set") + "; skipped");
            continue;
        }
        // Added before the picture is looked at, so a slot that keeps its placeholder is still
        // among the views registered with the ad.
        views.push_back(o);
        if (i >= images.size()) {
            // The layout has more slots than the ad has images: the rest keep their placeholders.
            info(slot + " has no image in this ad (it has " + std::to_string(images.size()) +
                 "); its placeholder stays");
            continue;
        }
        const std::shared_ptr<const Texture>& picture = images[i];
        const Vec2 current = sizes.current(*image);
        // An entry in the list may be null; it counts as 0 by 0 here so that the log line and the
        // sprite call need no separate branch.
        const int w = picture ? picture->width : 0, h = picture ? picture->height : 0;
        info(slot + " Width: " + numberText(current.x) + " Height: " + numberText(current.y) +
             "  = getImage Width: " + std::to_string(w) + "  height: " + std::to_string(h));
        // The rectangle covers the full picture and the pivot is its centre. When no sprite
        // results, the slot's Image is left untouched.
        std::shared_ptr<const Sprite> sprite = Sprite::Create(picture, {0, 0, float(w), float(h)}, {0.5f, 0.5f});
        if (!sprite) {
            ctx().log().error("AdmobNativeAdvancedLoader on " + gameObject().path() + ": image " + std::to_string(i) +
                              " of the ad holds no picture; " + slot + " keeps its placeholder");
            continue;
        }
        image->madeSprite = std::move(sprite);
        // Keeps the picture's own proportions when the slot has a different shape.
        image->preserveAspect = true;
    }
    return views;
}

// --------------------------------------------------------------- app install

void AdmobNativeAdvancedLoader::showAppInstall(TovikSdk& sdk) {
    // The ad is claimed before any layout work: lowering the flag keeps other presenters from
    // taking it, and ShowStatus stops this one from taking a second.
    sdk.NativeAppInstallAdReady = false;
    ShowStatus = true;
    // Shares ownership of the ad. The mediator overwrites its own pointer when the next ad
    // arrives, and this copy keeps the ad on display alive.
    appInstallAd = sdk.nativeappinstalltemp;
    // A reference into the mediator's storage, which the next captured ad replaces. It is used
    // only within this call and must not be kept.
    const AppInstallThings& parts = sdk.appInstallAdStorage;

    // Every single widget is checked before anything is filled, so one message lists all the gaps.
    // Image slots are absent from the list because fillSlots reports them one by one.
    std::vector<const char*> missing;
    note(AppInstallIcon, "AppInstallIcon", missing);
    note(AppInstallAdchoicesLogo, "AppInstallAdchoicesLogo", missing);
    note(AppInstallHeadLineText, "AppInstallHeadLineText", missing);
    note(AppInstallBodyText, "AppInstallBodyText", missing);
    note(AppInstallPrice, "AppInstallPrice", missing);
    note(AppInstallStore, "AppInstallStore", missing);
    note(AppInstallCallToAction, "AppInstallCallToAction", missing);
    note(AppInstallParentObject, "AppInstallParentObject", missing);
    reportMissing("app-install", missing);

    if (AppInstallIcon) AppInstallIcon->texture = parts.AppInstallIcon;
    if (AppInstallAdchoicesLogo) AppInstallAdchoicesLogo->texture = parts.AdchoicesIcon;

    timeLine("Before");
    const std::vector<std::shared_ptr<const Texture>> images = parts.AllTextures;
    timeLine("After");
    std::vector<const GameObject*> imageViews = fillSlots(appInstallImages, images, "AppInstall Image [");

    // The captured pointer can be null. Registration is then skipped and the texts are built from
    // an empty string, but the layout is still activated.
    const NativeAppInstallAd* ad = appInstallAd.get();
    if (ad) ad->RegisterIconImageGameObject(objectOf(AppInstallIcon));
    info("registering appinstall");
    if (ad) {
        ad->RegisterAdChoicesLogoGameObject(objectOf(AppInstallAdchoicesLogo));
        ad->RegisterImageGameObjects(imageViews);
    }

    // The texts come from the ad itself.
    static const std::string none;
    setText(AppInstallHeadLineText, cutToUnits(ad ? ad->headline : none, HeadlineUnits));
    setText(AppInstallBodyText, cutToUnits(ad ? ad->body : none, BodyUnits));
    setText(AppInstallPrice, whole(ad ? ad->price : none, "price"));
    setText(AppInstallStore, whole(ad ? ad->store : none, "store"));
    setText(AppInstallCallToAction, whole(ad ? ad->callToAction : none, "call to action"));
    // The text views are registered after their texts have been set.
    if (ad) {
        ad->RegisterHeadlineTextGameObject(objectOf(AppInstallHeadLineText));
        ad->RegisterBodyTextGameObject(objectOf(AppInstallBodyText));
        ad->RegisterPriceGameObject(objectOf(AppInstallPrice));
        ad->RegisterStoreGameObject(objectOf(AppInstallStore));
        ad->RegisterCallToActionGameObject(objectOf(AppInstallCallToAction));
    }
    info("Registered appinstall");
    // Activated last, so the layout appears with its contents already in place.
    if (AppInstallParentObject) AppInstallParentObject->SetActive(true);
}

// ------------------------------------------------------------------ content

void AdmobNativeAdvancedLoader::showContent(TovikSdk& sdk) {
    // Claims the ad in the same way as showAppInstall, with the content flag; the shared
    // ShowStatus is what limits a presenter to one ad of either kind.
    sdk.NativeContentAdReady = false;
    ShowStatus = true;
    contentAd = sdk.nativecontentadtemp;
    const ContentAdThings& parts = sdk.contentAdStorage;

    std::vector<const char*> missing;
    note(ContentAdAdchoicesLogo, "ContentAdAdchoicesLogo", missing);
    note(ContentAdCalltoActionText, "ContentAdCalltoActionText", missing);
    note(ContentAdBodyText, "ContentAdBodyText", missing);
    note(ContentAdHeadingText, "ContentAdHeadingText", missing);
    note(ContentAdAdvertiserText, "ContentAdAdvertiserText", missing);
    note(ContentParentObject, "ContentParentObject", missing);
    reportMissing("content", missing);

    timeLine("Before");
    std::vector<std::shared_ptr<const Texture>> images = parts.ImageTextures;
    timeLine("After");
    info(std::to_string(images.size()));
    if (ContentAdAdchoicesLogo) ContentAdAdchoicesLogo->texture = parts.AdChoicesLogo;

    // The texts come from the captured record; the call-to-action view gets the body, uncut.
    setText(ContentAdCalltoActionText, whole(parts.CallToActionText, "call-to-action text (its body)"));
    // The same body text also fills the call-to-action view above, so a long body appears there in
    // full and here shortened.
    setText(ContentAdBodyText, cutToUnits(parts.BodyText, BodyUnits));
    setText(ContentAdHeadingText, cutToUnits(parts.HeadlineText, HeadlineUnits));
    setText(ContentAdAdvertiserText, cutToUnits(parts.AdvertiserText, AdvertiserUnits));

    info("downloading content ad");
    images = parts.ImageTextures;
    info("downloaded main image");
    std::vector<const GameObject*> imageViews = fillSlots(contentAdImages, images, "ContentAd Image [");

    info("registering content ad");
    // Only registration needs the ad object itself, since pictures and texts came from the record.
    // Views of unset widgets are passed as null.
    if (const NativeContentAd* ad = contentAd.get()) {
        ad->RegisterImageGameObjects(imageViews);
        ad->RegisterCallToActionGameObject(objectOf(ContentAdCalltoActionText));
        ad->RegisterHeadlineTextGameObject(objectOf(ContentAdHeadingText));
        ad->RegisterBodyTextGameObject(objectOf(ContentAdBodyText));
        ad->RegisterAdChoicesLogoGameObject(objectOf(ContentAdAdchoicesLogo));
        ad->RegisterAdvertiserTextGameObject(objectOf(ContentAdAdvertiserText));
    }
    info("Registered content ad");
    if (ContentParentObject) ContentParentObject->SetActive(true);
}

// ------------------------------------------------------------- description

void AdmobNativeAdvancedLoader::describe(Describe<AdmobNativeAdvancedLoader>& d) {
    // The delay and the cut lengths in these texts are plain literals. A change to
    // nativeRequestDelay, HeadlineUnits, BodyUnits or AdvertiserUnits has to be repeated here by
    // hand.
    d.purpose("Shows one native ad in the scene's own widgets: the first app-install or content ad the mediator has "
              "ready is laid out in its layout (texts cut, pictures in the image slots, views registered) and that "
              "layout is shown. At most one ad per presenter.")
        .reacts(Moment::FirstFrame, "hides `ContentParentObject`, then `AppInstallParentObject`.")
        .reacts(Moment::EveryFrame, "takes a ready ad from the mediator while `ShowStatus` is false.")
        .reacts(Moment::Disable, "asks the mediator for a new native ad 2 s later, so the next presenter finds one.")
        .note("Headlines are cut to 25 characters, bodies to 90, the advertiser to 15, each followed by \"...\". Every "
              "image slot needs an Image; slots beyond the ad's pictures keep their placeholder.");
    // The names match the ones handed to note(), so a field named in a missing-widget error can be
    // found under the same spelling here.
    d.field("AppInstallParentObject", &AdmobNativeAdvancedLoader::AppInstallParentObject)
        .field("AppInstallAdchoicesLogo", &AdmobNativeAdvancedLoader::AppInstallAdchoicesLogo)
        .field("appInstallImages", &AdmobNativeAdvancedLoader::appInstallImages)
        .field("AppInstallIcon", &AdmobNativeAdvancedLoader::AppInstallIcon)
        .field("AppInstallHeadLineText", &AdmobNativeAdvancedLoader::AppInstallHeadLineText)
        .field("AppInstallBodyText", &AdmobNativeAdvancedLoader::AppInstallBodyText)
        .field("AppInstallPrice", &AdmobNativeAdvancedLoader::AppInstallPrice)
        .field("AppInstallCallToAction", &AdmobNativeAdvancedLoader::AppInstallCallToAction)
        .field("AppInstallStore", &AdmobNativeAdvancedLoader::AppInstallStore)
        .field("ContentParentObject", &AdmobNativeAdvancedLoader::ContentParentObject)
        .field("ContentAdAdchoicesLogo", &AdmobNativeAdvancedLoader::ContentAdAdchoicesLogo)
        .field("contentAdImages", &AdmobNativeAdvancedLoader::contentAdImages)
        .field("ContentAdHeadingText", &AdmobNativeAdvancedLoader::ContentAdHeadingText)
        .field("ContentAdAdvertiserText", &AdmobNativeAdvancedLoader::ContentAdAdvertiserText)
        .field("ContentAdBodyText", &AdmobNativeAdvancedLoader::ContentAdBodyText)
        .field("ContentAdCalltoActionText", &AdmobNativeAdvancedLoader::ContentAdCalltoActionText)
        .field("ShowStatus", &AdmobNativeAdvancedLoader::ShowStatus);
}

GW_COMPONENT(AdmobNativeAdvancedLoader)

} // namespace gw
