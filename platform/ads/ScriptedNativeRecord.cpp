// Native ads the console or a test gives in full: texts of any kind, and
// pictures fetched from addresses, so hostile ads can be replayed.
#include "platform/ads/ScriptedClients.h"

#include "platform/core/Context.h"
#include "platform/core/HandOver.h"

#include <nlohmann/json.hpp>

namespace gw {

namespace {

using nlohmann::json;

// The loader that gets a console's native ad, as the one a real client would
// answer: the latest.
template <class Ad>
bool postNative(AdNetworks::Impl& im, std::shared_ptr<Ad> ad, std::string& why) {
    // Held weakly, so a waiting delivery does not keep a replaced loader alive; if it is gone by
    // then, the ad is dropped silently.
    std::weak_ptr<ScriptedAdLoader> loader = im.admob.nativeLoader();
    // The comma sets `why` first and then returns false; the other refusals here use the same
    // form.
    if (loader.expired()) return why = "admob native: no native ad has been requested", false;
    // Ads built by a caller may come without views; those that bring their own keep them.
    if (!ad->views) ad->views = std::make_shared<ScriptedNativeViews>(im.env);
    std::shared_ptr<const Ad> delivered = std::move(ad);
    // True from this function means the delivery is queued, not that a listener has received the
    // ad. The event fires when the hand-over is drained.
    im.handOver->post([alive = im.env.alive.watch(), loader, delivered] {
        if (!alive) return;
        if (auto l = loader.lock()) {
            // Chosen at compile time, because each event accepts only its own kind of ad.
            if constexpr (std::is_same_v<Ad, NativeContentAd>)
                l->OnContentAdLoaded.fire(delivered);
            else
                l->OnAppInstallAdLoaded.fire(delivered);
        }
    });
    return true;
}

// The pictures of one ad, downloading; the ad is delivered once all are done.
template <class Ad>
struct PendingPictures : std::enable_shared_from_this<PendingPictures<Ad>> {
    // A plain pointer, not an owner: step checks `alive` before using it.
    AdNetworks::Impl* im = nullptr;
    // Keeps the ad in place while downloads run, as the slots in `pictures` point into its fields.
    std::shared_ptr<Ad> ad;
    AliveToken::Watch alive;
    // Where each picture goes, and its download.
    std::vector<std::pair<std::shared_ptr<const Texture>*, std::shared_ptr<WebRequest>>> pictures;

    // Looks at the downloads without blocking. While one is unfinished it posts itself again, and
    // the posted closure's `self` is what keeps this object alive between looks.
    void step() {
        if (!alive) return;
        for (auto& [slot, request] : pictures)
            if (!request->isDone()) {
                auto self = this->shared_from_this();
                im->handOver->post([self] { self->step(); });
                return;
            }
        // Reached only when all downloads are done. If the second of three failed, the other two
        // are still set, one error is logged and the ad goes out.
        for (auto& [slot, request] : pictures) {
            *slot = request->sharedTexture();
            if (!request->error().empty())
                im->ctx->log().error("admob native: picture " + request->url() + ": " + request->error());
        }
        // The console call has returned by now, so a refusal can no longer reach its `why` and
        // goes to the log.
        std::string why;
        if (!postNative(*im, ad, why)) im->ctx->log().error(why);
    }
};

// Accepts any JSON string, the empty one included; on any other type `out` stays as it was.
bool textField(const json& value, const std::string& key, std::string& out, std::string& why) {
    if (!value.is_string()) return why = "admob native: \"" + key + "\" must be a text", false;
    out = value.get<std::string>();
    return true;
}

} // namespace

bool deliverNativeRecord(AdNetworks::Impl& im, bool content, const std::string& text, std::string& why) {
    // Checked before a sample is used up or a download started. postNative checks again, since
    // with pictures the delivery comes later.
    if (im.admob.nativeLoader() == nullptr) return why = "admob native: no native ad has been requested", false;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // refuses along with valid JSON that is not an object.
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object())
        return why = "admob native: the ad is a JSON record, not " + text, false;
    auto views = std::make_shared<ScriptedNativeViews>(im.env);
    // Addresses are only collected while the record is read; downloads begin in `start`, so a bad
    // part further on leaves no request running.
    std::vector<std::pair<std::shared_ptr<const Texture>*, std::string>> addresses;
    auto picture = [&](const json& value, const std::string& key, std::shared_ptr<const Texture>& slot) {
        if (!value.is_string()) return why = "admob native: \"" + key + "\" must be a picture's address", false;
        addresses.push_back({&slot, value.get<std::string>()});
        return true;
    };
    auto pictureList = [&](const json& value, std::vector<std::shared_ptr<const Texture>>& list) {
        if (!value.is_array()) return why = "admob native: \"images\" must be a list of pictures' addresses", false;
        // Sized in full before any slot's address is taken, since growing the vector later would
        // move the elements. Three addresses give three null slots, then pointers to each. An
        // empty list removes the sample's images.
        list.assign(value.size(), nullptr);
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!picture(value[i], "images", list[i])) return false;
        return true;
    };
    auto start = [&](auto ad) {
        // Without pictures the ad is posted directly, and a refusal still reaches the caller's
        // `why`.
        if (addresses.empty()) return postNative(im, ad, why);
        if (!im.net) im.net = std::make_unique<Net>(*im.handOver, im.ctx->log());
        using Ad = typename decltype(ad)::element_type;
        auto pending = std::make_shared<PendingPictures<Ad>>();
        pending->im = &im;
        pending->ad = ad;
        pending->alive = im.env.alive.watch();
        for (auto& [slot, address] : addresses)
            pending->pictures.push_back({slot, im.net->get(address, WebRequest::Kind::Image)});
        // From here the caller is told true: the record was accepted, and later trouble shows only
        // in the log.
        im.handOver->post([pending] { pending->step(); });
        return true;
    };
    if (content) {
        // A copy, because samples are const. Parts the record leaves out keep the sample's values,
        // so {} delivers the sample as it is. The sample counter moves on even if a part is
        // refused below.
        auto ad = std::make_shared<NativeContentAd>(*sampleContentAd(im.admob.nextContentSample(), views));
        for (auto& [key, value] : record.items()) {
            bool ok = key == "headline"        ? textField(value, key, ad->headline, why)
                      : key == "body"          ? textField(value, key, ad->body, why)
                      : key == "advertiser"    ? textField(value, key, ad->advertiser, why)
                      : key == "logo"          ? picture(value, key, ad->logo)
                      : key == "adChoicesLogo" ? picture(value, key, ad->adChoicesLogo)
                      : key == "images"        ? pictureList(value, ad->images)
                                               : (why = "admob native content: no part \"" + key +
                                                 "\" (headline, body, advertiser, logo, adChoicesLogo, images)",
                                           false);
            if (!ok) return false;
        }
        return start(ad);
    }
    auto ad = std::make_shared<NativeAppInstallAd>(*sampleAppInstallAd(im.admob.nextAppInstallSample(), views));
    for (auto& [key, value] : record.items()) {
        // The first unknown key or wrong type ends the whole delivery. A record of only {"price":
        // "Free"} changes that one text, collects no address and is posted at once.
        bool ok = key == "headline"        ? textField(value, key, ad->headline, why)
                  : key == "body"          ? textField(value, key, ad->body, why)
                  : key == "callToAction"  ? textField(value, key, ad->callToAction, why)
                  : key == "price"         ? textField(value, key, ad->price, why)
                  : key == "store"         ? textField(value, key, ad->store, why)
                  : key == "icon"          ? picture(value, key, ad->icon)
                  : key == "adChoicesLogo" ? picture(value, key, ad->adChoicesLogo)
                  : key == "images"        ? pictureList(value, ad->images)
                                           : (why = "admob native appinstall: no part \"" + key +
                                             "\" (headline, body, callToAction, price, store, icon, "
                                                    "adChoicesLogo, images)",
                                       false);
        if (!ok) return false;
    }
    return start(ad);
}

// For an ad already built in full: no record is parsed and no sample is taken.
bool AdNetworks::deliverNative(std::shared_ptr<NativeAppInstallAd> ad, std::string& why) {
    return postNative(impl(), std::move(ad), why);
}

bool AdNetworks::deliverNative(std::shared_ptr<NativeContentAd> ad, std::string& why) {
    return postNative(impl(), std::move(ad), why);
}

} // namespace gw
