// What the promotion readers would make of a feed file, worked out before the
// studio publishes it: the rotation the interstitial and the icon would play,
// the ads switch's verdict for one app, and every format error and surprise
// with its place in the file. It runs the readers' own walks (FeedWalk) and
// the app's own link opener, so its verdicts are theirs.
#pragma once

#include "platform/core/App.h"
#include "sdk/promo/StoreLink.h"

#include <string>
#include <vector>

namespace gw {

// A place in the file: line and column from 1 (columns count characters);
// 0 when the reader gives no place.
struct FeedSpot {
    int line = 0;
    int column = 0;
};

struct FeedFinding {
    FeedSpot at;
    std::string element;   // "game", "count", ... ; "" for the document as a whole
    std::string attribute; // "id" or ""
    std::string what;
};

// Which readers a feed is for, told by what its entries carry.
enum class FeedRole { Promotion, AdsSwitch, Both };

// One entry that the rotation read for a pick.
struct FeedPickedEntry {
    int index = 0; // the entry's place among the game elements, from 1
    FeedSpot at;
    std::string promoText, thumbURL, link;
    bool thisApp = false;
    StoreLinkTarget::Kind linkKind = StoreLinkTarget::Kind::AsGiven;
    std::string opens;   // what accepting it opens; "" when the link is refused
    std::string refusal; // the error line logged instead
    // The icon opens nothing for an empty link (it logs PromoIcon2's
    // NothingToOpenLine and fetches again); the interstitial hands it to the
    // opener like any other.
    bool iconOpensNothing = false;
};

// One fetch of the rotation.
struct FeedPick {
    int pick = 0;                         // the counter's value for this fetch
    std::vector<FeedPickedEntry> entries; // read in document order; the last one holds the values
    bool ended = false;                   // the walk ended at a format error
    FeedFinding error;                    // ... this one
};

// A run of counter values with no entry: all alike, listed once.
struct FeedEmptyPicks {
    int first = 0, last = 0;
};

// One game element as the positional scan met it.
struct FeedScanStep {
    int index = 0;
    FeedSpot at;
    int id = 0;
    double compared = 0; // the counter it was compared with
    bool examined = false;
    std::string bundleId;
    bool thisApp = false;
    std::string adsValue; // this app's adsEnabled text
};

enum class AdsVerdict { Enabled, Disabled, Unchanged };

struct FeedCheckOptions {
    std::string bundleId;
    RuntimePlatform platform = RuntimePlatform::Android;
    StoreWebBases bases;
};

struct FeedCheckResult {
    bool readable = false; // within the download bound and well-formed XML
    FeedRole role = FeedRole::Both;
    bool promotionChildren = false; // some entry carries promoText, thumbURL or Link
    bool adsChildren = false;       // some entry carries bundleId or adsEnabled
    std::size_t gameCount = 0;
    std::size_t countElements = 0;
    int countAds = 3;         // the count the readers end with
    bool countFailed = false; // a count element's format error: no entry is ever processed

    // Rotation (Promotion and Both): the first fetches of a run, one per
    // counter value from 1 to the count (just 1 for a count of 0 or less).
    // Values with no entry are folded into `emptyPicks`.
    std::vector<FeedPick> rotation;
    std::vector<FeedEmptyPicks> emptyPicks;
    FeedPick emptyPickOutcome; // what a fetch whose pick has no entry meets
    bool rotationCut = false;  // the feed has more picks than the check follows

    // Positional scan (AdsSwitch and Both).
    std::vector<FeedScanStep> scan;
    bool scanEnded = false; // at a format error (in `errors`)
    AdsVerdict ads = AdsVerdict::Unchanged;
    int adsDecidedBy = 0; // index of the entry that set the verdict, 0 for none

    std::vector<FeedFinding> errors;
    std::vector<FeedFinding> warnings;

    bool accepted() const { return readable && errors.empty(); }
};

FeedCheckResult checkFeed(const std::string& text, const FeedCheckOptions& options);

// The most entries the rotation check follows one by one.
inline constexpr std::size_t FeedCheckMaxPicks = 500;

} // namespace gw
