// Opening a promoted game's link. A store address (market://, amzn://,
// itms-apps://) goes to the store app on the platform that has that store and
// to the same page of the store's web site everywhere else; any other address
// is handed to the platform's opener as it is, which opens web addresses and
// refuses the rest.
#pragma once

#include "platform/core/App.h"

#include <string>

namespace gw {

class Context;
class Log;

// Where the stores' web pages are (scheme and host, no trailing slash).
struct StoreWebBases {
    std::string googlePlay = "https://play.google.com";
    std::string amazon = "https://www.amazon.com";
    std::string appStore = "https://apps.apple.com";
};

struct StoreLinkTarget {
    enum class Kind {
        AsGiven,  // not a store address: the opener decides (web addresses open, others are refused)
        StoreApp, // a store address on the platform that owns it, rewritten from its parts
        WebPage,  // a store address elsewhere: the store's web page of the same app
        Refused,  // a store address whose app id is not one
    };
    Kind kind = Kind::AsGiven;
    std::string url; // what goes to the opener (all but Refused)
    std::string why; // Refused: what is wrong with the link
};

// How `link` is opened on `platform`. White space around the link is not
// part of it. An app id must be a package name (letters, digits, '_', '.')
// or, for the App Store, digits: a link cannot carry anything else into the
// address that is opened.
StoreLinkTarget resolveStoreLink(const std::string& link, RuntimePlatform platform, const StoreWebBases& bases);

// Opens `link` with `app`'s opener as resolveStoreLink says; a refused store
// address is one error line in `log`.
void openStoreLink(App& app, Log& log, const StoreWebBases& bases, const std::string& link);

// What a promotion reader's accept calls: the run's app, log and settings.
void openPromoLink(Context& ctx, const std::string& link);

} // namespace gw
