// The rules by which the promotion-feed readers walk a feed document: reading
// the `count` elements, one pass of the rotation, and the positional scan.
// Pure: a walk logs nothing and starts nothing; the caller acts on what the
// walk reports, so the readers and the studio's feed check run the same rules.
#pragma once

#include "platform/xml/XmlElement.h"

#include <string>

namespace gw {

// A format error: the element where a walk ended and what was wrong there,
// worded as the readers log it ("game element without Link").
struct FeedFault {
    XmlElement element;
    std::string attribute; // "id" when the attribute is at fault; "" for a missing child
    std::string child;     // the missing child's name, else ""
    std::string what;
};

// The reader's picked values, which a walk writes in the order the readers
// assign them. The scan keeps the `bundleId` text in `promoText`.
struct FeedValues {
    std::string& promoText;
    std::string& thumbURL;
    std::string& link;
};

// What a walk meets, reported as it goes.
class FeedWalkEvents {
public:
    virtual ~FeedWalkEvents() = default;
    // A game element whose id differs from the counter: the walk goes on.
    virtual void passedOver(const XmlElement& game, int id, double pickGame) {}
    // Rotation: the picked entry is another game; its three values are set
    // and the walk goes on. Scan: an examined entry of another app.
    virtual void otherApp(const XmlElement& game) {}
    // Rotation: the picked entry is this app; the walk stops after this call.
    // Scan: this app's entry; its adsEnabled text is read next.
    virtual void thisApp(const XmlElement& game) {}
    // Scan: this app's adsEnabled text; the walk stops after this call.
    virtual void adsValue(const XmlElement& game, const std::string& text) {}
};

// Whether a feed text names the app: the identifier occurs in it exactly. An
// empty identifier names nothing (it would match every entry).
bool feedTextNamesApp(const std::string& text, const std::string& appId);

// The `id` attribute of a count or game element (`kind` names it in the fault).
bool readFeedId(const XmlElement& element, const char* kind, int& id, FeedFault& fault);

// The inner text of a game element's child, which must be there.
bool readFeedChild(const XmlElement& game, const char* name, std::string& out, FeedFault& fault);

// Each walk returns false with `fault` set at the element where it ended.

// `countAds` <- the id of every count element, in document order.
bool walkFeedCount(const XmlElements& counts, int& countAds, FeedFault& fault);

// One pass of the rotation: advances the counter, then walks the entries and
// reads the picked ones until one of them is this app.
bool walkFeedRotation(const XmlElements& games, double& pickGame, int countAds, const std::string& appId,
                      FeedValues values, FeedWalkEvents& events, FeedFault& fault);

// The positional scan: the counter advances per entry up to the count; an
// entry whose id equals it is examined, until this app's entry is found.
bool walkFeedScan(const XmlElements& games, double& pickGame, int countAds, const std::string& appId, FeedValues values,
                  FeedWalkEvents& events, FeedFault& fault);

} // namespace gw
