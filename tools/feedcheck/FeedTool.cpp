// The check command of groundwork-feed: reading the arguments and the file,
// and printing what the SDK's feed check found.
#include "tools/feedcheck/FeedTool.h"

#include "platform/core/Log.h"
#include "sdk/Tovik.h"
#include "sdk/devtools/FeedCheck.h"
#include "sdk/settings/TovikSettings.h"
#include "tools/common/ToolInput.h"

namespace gw::feed {

// Reports how the app's readers would take a feed file, and gives the answer as an exit status.
// run hands over to check, which fills FeedCheckOptions from the arguments and the default
// TovikSettings, then passes the whole text to checkFeed. Everything after that call only prints
// the one FeedCheckResult: the kind of feed, the rotation, the ads-switch scan, the findings and
// the result line. The print functions keep no state between calls, and the small text helpers
// supply their phrases. The report goes to out, complaints about use to err.
const char* const usage =
    "usage: groundwork-feed check FILE --bundle-id ID [--platform android|ios|other]\n"
    "FILE: a promotion feed (interstitial or icon) or the ads-settings feed; \"-\" is standard input.\n"
    "ID: the application identifier of the app whose view is checked. The platform (default android)\n"
    "decides how a store link is opened. Exit status: 0 the readers accept the feed, 1 format errors,\n"
    "2 bad use.\n";

namespace {

// Lines of one listing printed at most; the rest is summed up.
constexpr std::size_t maxListed = 100;

bool readInput(const std::string& path, std::string& text, std::ostream& err) {
    return tools::readToolInput("groundwork-feed", path, text, err);
}

// Matches the exact lower-case words. For any other word `out` keeps its value and the caller
// reports the bad use.
bool parsePlatform(const std::string& v, RuntimePlatform& out) {
    if (v == "android") return out = RuntimePlatform::Android, true;
    if (v == "ios") return out = RuntimePlatform::IPhonePlayer, true;
    if (v == "other") return out = RuntimePlatform::Other, true;
    return false;
}

const char* platformWord(RuntimePlatform p) {
    return p == RuntimePlatform::Android ? "android" : p == RuntimePlatform::IPhonePlayer ? "ios" : "other";
}

std::string quoted(const std::string& s) { return quotedForLog(s, 80); }

std::string place(const FeedSpot& at) {
    if (at.line == 0) return "";
    return "line " + std::to_string(at.line);
}

// Gives the usual file:line:column prefix, such as "feed.xml:12:5: ", or just the file name when
// the position is unknown.
std::string fileSpot(const std::string& file, const FeedSpot& at) {
    if (at.line == 0) return file + ": ";
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
}

// `kind` is a singular word, since it labels each line and gets its "s" only in the closing sum.
// With 130 errors, 100 are printed, followed by "... and 30 more errors".
void printFindings(std::ostream& out, const std::string& file, const std::vector<FeedFinding>& list, const char* kind) {
    std::size_t n = 0;
    for (const FeedFinding& f : list) {
        if (++n > maxListed) {
            out << "... and " << list.size() - maxListed << " more " << kind << "s\n";
            break;
        }
        out << fileSpot(file, f.at) << kind << ": " << f.what;
        // The attribute is shown only together with its element; a finding without an element
        // prints its text alone.
        if (!f.element.empty())
            out << " (<" << f.element << ">" << (f.attribute.empty() ? "" : ", attribute " + f.attribute) << ")";
        out << "\n";
    }
}

std::string acceptText(const FeedPickedEntry& e) {
    // Must be tested before the plain refusal: this case carries a refusal text as well, and the
    // next test would return without the part about the icon.
    if (e.iconOpensNothing)
        return "accept is refused: " + e.refusal + "; the icon's press opens nothing (\"" +
               PromoIcon2::NothingToOpenLine + "\")";
    if (!e.refusal.empty()) return "accept is refused: " + e.refusal;
    switch (e.linkKind) {
    case StoreLinkTarget::Kind::StoreApp: return "accept hands " + e.opens + " to the store app";
    case StoreLinkTarget::Kind::WebPage: return "accept opens the store's web page " + e.opens;
    default: return "accept opens " + e.opens;
    }
}

// How the readers tell a format error.
std::string loggedAs() {
    // Starting from a std::string makes each + a concatenation. The text names both log lines
    // because each of the two readers puts its own prefix before the same message.
    return std::string("; logged as \"") + CrossPromo::ErrorPrefix + PromoFeedReader::BadFeed + "\" / \"" +
           PromoIcon2::ErrorPrefix + PromoFeedReader::BadFeed + "\" and that text";
}

std::string entryText(const FeedPickedEntry& e) {
    std::string at = "entry " + std::to_string(e.index);
    if (e.at.line) at += ", " + place(e.at);
    // This app's own entry returns early, as a skipped entry has no accept action to describe.
    if (e.thisApp)
        return "this app (" + at + "): skipped (\"" + CrossPromo::SelfMatchLine + "\", \"" + PromoIcon2::SelfMatchLine +
               "\"), the feed is fetched again at once";
    return quoted(e.promoText) + " (" + at + "); " + acceptText(e);
}

// One pick can match several entries. Two entries for pick 3 print as "pick 3: ..." and "pick 3
// again: ...", the second with the remark that its values win, unless it is this app's own.
void printPick(std::ostream& out, const FeedPick& p) {
    const std::string head = "  pick " + std::to_string(p.pick) + ": ";
    for (std::size_t i = 0; i < p.entries.size(); ++i)
        out << (i == 0 ? head : "  pick " + std::to_string(p.pick) + " again: ") << entryText(p.entries[i])
            << (i > 0 && !p.entries[i].thisApp ? "; the later entry's values win" : "") << "\n";
    // The format error comes after the entries read before it, so the line says "then" if there
    // were some and uses the plain head if there were none.
    if (p.ended)
        out << (p.entries.empty() ? head : "  pick " + std::to_string(p.pick) + " then: ")
            << "the fetch ends at a format error (" << place(p.error.at) << "): " << p.error.what << loggedAs() << "\n";
}

void printRotation(std::ostream& out, const FeedCheckResult& r) {
    out << "rotation of the interstitial and the icon, from the start of a run";
    if (r.countAds > 1)
        out << " (count " << r.countAds << ": picks 1 to " << r.countAds << ", then 1 again):\n";
    else
        out << " (count " << r.countAds << ": every fetch picks 1):\n";
    // Without a usable count no pick can be made, so the listing ends here.
    if (r.countFailed) {
        out << "  every fetch ends at the count element's format error: nothing is ever picked\n";
        return;
    }
    // `e` walks emptyPicks while the loop below walks rotation, merging the two into one listing
    // by pick number. For entries at picks 1 and 4 and an empty span 2 to 3, the order is pick 1,
    // picks 2 to 3, pick 4. Both lists have to be in ascending order for this.
    std::size_t e = 0, lines = 0;
    // All spans share the single emptyPickOutcome, so each prints the same result; a span of one
    // pick is worded in the singular.
    auto printEmpty = [&](const FeedEmptyPicks& span) {
        out << (span.first == span.last ? "  pick " + std::to_string(span.first)
                                        : "  picks " + std::to_string(span.first) + " to " + std::to_string(span.last))
            << ": ";
        if (r.emptyPickOutcome.ended)
            out << "the fetch ends at a format error (" << place(r.emptyPickOutcome.error.at)
                << "): " << r.emptyPickOutcome.error.what << loggedAs() << "\n";
        else
            out << "no entry: nothing new is picked; the interstitial keeps the previous game, the icon stays "
                   "hidden\n";
    };
    // Turns false when the listing is cut short. The spans left over are then not printed, as they
    // would seem to follow directly on the last pick shown.
    bool listedAll = true;
    for (const FeedPick& p : r.rotation) {
        while (e < r.emptyPicks.size() && r.emptyPicks[e].first < p.pick) printEmpty(r.emptyPicks[e++]);
        // Only picks with an entry count towards the limit, not the empty spans. With 120 of them,
        // the 101st ends the loop and the sum says 20 more.
        if (++lines > maxListed) {
            out << "  ... and " << r.rotation.size() - maxListed << " more picks of an entry\n";
            listedAll = false;
            break;
        }
        printPick(out, p);
    }
    while (listedAll && e < r.emptyPicks.size()) printEmpty(r.emptyPicks[e++]);
    if (r.rotationCut) out << "  ... the check follows the first " << FeedCheckMaxPicks << " picks only\n";
}

void printScan(std::ostream& out, const FeedCheckResult& r, const std::string& app) {
    out << "ads switch for " << app << " (the positional scan, count " << r.countAds << "):\n";
    if (r.countFailed) {
        out << "  the fetch ends at the count element's format error: no entry is examined\n";
    } else {
        std::size_t n = 0;
        for (const FeedScanStep& s : r.scan) {
            if (++n > maxListed) {
                out << "  ... and " << r.scan.size() - maxListed << " more entries\n";
                break;
            }
            out << "  entry " << s.index << " (" << place(s.at) << "), id " << s.id << ": ";
            // An entry that was not examined has no bundle id result to tell, so its line ends
            // with the value it was compared with.
            if (!s.examined) {
                out << "compared with " << static_cast<int>(s.compared) << ", not examined\n";
                continue;
            }
            out << "examined: ";
            if (!s.thisApp) {
                out << "another app (bundleId " << quoted(s.bundleId) << "): adsEnabling true\n";
                continue;
            }
            out << "this app (bundleId " << quoted(s.bundleId) << ", \"Bundle Identifier matched\")";
            // The addresses tell whether this is the last step, which works only because the loop
            // takes `s` by reference; a copy would never equal back(). If the scan ended at a
            // format error, its last step gets no adsEnabled value here, even when its index is
            // adsDecidedBy.
            if (s.index == r.adsDecidedBy && (!r.scanEnded || &s != &r.scan.back()))
                out << ", adsEnabled " << quoted(s.adsValue) << ": adsEnabling "
                    << (r.ads == AdsVerdict::Disabled ? "false" : "true") << "; the scan stops\n";
            else
                out << "\n";
        }
        if (r.scanEnded) out << "  the scan ends at a format error (see the errors)\n";
    }
    // Finds the deciding entry by its index among the examined steps, and gives an empty text if
    // there is none. Only the Disabled and Enabled verdicts use it.
    auto decided = [&]() -> std::string {
        for (const FeedScanStep& s : r.scan)
            if (s.index == r.adsDecidedBy && s.examined)
                return "entry " + std::to_string(s.index) + " (" + place(s.at) + ")";
        return "";
    };
    switch (r.ads) {
    case AdsVerdict::Disabled: out << "verdict: adsEnabling false, decided by " << decided() << "\n"; break;
    case AdsVerdict::Enabled: {
        // An examined entry of another app also sets adsEnabling to true, so Enabled alone does
        // not show that this app's entry was reached. `own` tells the two cases apart for the
        // wording.
        bool own = false;
        for (const FeedScanStep& s : r.scan) own = own || (s.examined && s.thisApp && s.index == r.adsDecidedBy);
        out << "verdict: adsEnabling true, " << (own ? "decided by " : "set by ") << decided()
            << (own ? "" : ", an entry of another app; this app's own entry is never examined") << "\n";
        break;
    }
    case AdsVerdict::Unchanged:
        out << "verdict: adsEnabling unchanged (the scene's value, false by default): no examined entry set it\n";
        break;
    }
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    FeedCheckOptions options;
    bool haveId = false;
    TovikSettings defaults;
    // Filled by position, so the order Google Play, Amazon, App Store has to match the members of
    // `bases`. The values are those of a default-constructed TovikSettings, not of any particular
    // app's settings.
    options.bases = {defaults.googlePlayWebBase, defaults.amazonWebBase, defaults.appStoreWebBase};
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--bundle-id" && i + 1 < args.size()) {
            options.bundleId = args[++i];
            haveId = true;
        } else if (args[i] == "--platform" && i + 1 < args.size()) {
            if (!parsePlatform(args[++i], options.platform))
                return err << "groundwork-feed: --platform expects android, ios or other\n" << usage, 2;
        } else if (file.empty() && (args[i] == "-" || args[i].rfind("--", 0) != 0)) {
            // Words starting with "--" are not taken as the file, so an unknown option, or one
            // that lacks its value, ends in the usage text. A lone "-" is let through as standard
            // input, and a second file is bad use.
            file = args[i];
        } else {
            return err << usage, 2;
        }
    }
    // haveId separates a missing option, which prints the usage, from an empty identifier, which
    // gets its own message on the next line.
    if (file.empty() || !haveId) return err << usage, 2;
    if (options.bundleId.empty()) return err << "groundwork-feed: --bundle-id needs an identifier\n", 2;
    std::string text;
    // The reason is already on err by now. The status is 2 because 1 is kept for feeds that were
    // read and have errors.
    if (!readInput(file, text, err)) return 2;

    FeedCheckResult r = checkFeed(text, options);
    out << "feed: " << file << "\n";
    // An unreadable feed has no entries to describe, so only the findings and the result line
    // follow.
    if (r.readable) {
        out << "entries: " << r.gameCount << " game element(s); ";
        if (r.countElements == 0)
            out << "no count element, count " << r.countAds << " (the readers' default)\n";
        else
            out << "count " << r.countAds << "\n";
        // The order matters: the two single-purpose roles are settled first, and promotionChildren
        // then divides what remains into entries with both kinds of children and entries with
        // none.
        out << "read as: "
            << (r.role == FeedRole::Promotion   ? "a promotion feed (its entries carry promoText, thumbURL, Link)"
                : r.role == FeedRole::AdsSwitch ? "the ads-settings feed (its entries carry bundleId, adsEnabled)"
                : r.promotionChildren ? "a feed for every reader (its entries carry the children of both kinds)"
                                      : "a feed for every reader (no entry carries a child that a reader reads)")
            << "\n";
        out << "this app: " << options.bundleId << " on " << platformWord(options.platform) << "\n";
        // A feed for every reader gets both the rotation and the scan. A feed of one kind gets its
        // own part and a line saying why the other was not checked.
        if (r.role != FeedRole::AdsSwitch)
            printRotation(out, r);
        else
            out << "rotation of the interstitial and the icon: not checked, this is the ads-settings feed\n";
        if (r.role != FeedRole::Promotion)
            printScan(out, r, options.bundleId);
        else
            out << "ads switch: not checked, this is a promotion feed\n";
    }
    if (!r.errors.empty()) printFindings(out, file, r.errors, "error");
    if (!r.warnings.empty()) printFindings(out, file, r.warnings, "warning");
    out << "result: " << (r.accepted() ? "every reader accepts this feed" : "the readers refuse this feed") << " ("
        << r.errors.size() << " error(s), " << r.warnings.size() << " warning(s))\n";
    // The status comes from the same accepted() as the result line, so the two cannot disagree.
    return r.accepted() ? 0 : 1;
}

} // namespace

// Bad use returns 2 here, so that a script can tell it from status 1, a feed that the readers
// refuse.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return err << usage, 2;
    if (args[0] == "check") return check(args, out, err);
    if (args[0] == "--help" || args[0] == "-h") return out << usage, 0;
    err << usage;
    return 2;
}

} // namespace gw::feed
