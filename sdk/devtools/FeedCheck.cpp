// The feed check: the readers' walks run over a feed file, with what they
// met, where, and what would surprise the studio.
#include "sdk/devtools/FeedCheck.h"

#include "platform/core/Log.h"
#include "platform/net/Net.h"
#include "platform/xml/XmlDocument.h"
#include "sdk/promo/FeedWalk.h"
#include "sdk/promo/PromoFeedReader.h"
#include "sdk/promo/PromoIcon2.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace gw {

namespace {

// Byte offsets of the file turned into lines and columns.
class Spots {
public:
    // Records the offset of each line's first byte. "ab\ncd" gives {0, 3}, and a newline at the
    // very end adds a start equal to the text's size. The 0 is there even for an empty text, which
    // lets at() step back from its search result without a check. The text is held by reference
    // and must outlive this object.
    explicit Spots(const std::string& text) : text_(text) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts_.push_back(i + 1);
    }

    // Offset to line and column, both counted from 1. An offset equal to the size is accepted,
    // since a parse can fail at the very end; anything beyond it gives a default spot.
    FeedSpot at(std::size_t offset) const {
        if (offset > text_.size()) return {};
        auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
        const std::size_t start = *(it - 1);
        int column = 1;
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a column is a count of
        // characters: what follows a two-byte letter at the start of a line is in column 2.
        for (std::size_t i = start; i < offset; ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xc0) != 0x80) ++column;
        return {static_cast<int>(it - starts_.begin()), column};
    }

    // An element's '<'; pugixml knows where its name starts.
    std::ptrdiff_t elementOffset(const pugi::xml_node& n) const {
        const std::ptrdiff_t name = n.offset_debug();
        // pugixml gives -1 when it has no offset, as for a null node, and 0 for the document
        // itself. Neither has a '<' before it, so both become -1 here.
        return name > 0 ? name - 1 : -1;
    }
    FeedSpot element(const pugi::xml_node& n) const {
        const std::ptrdiff_t o = elementOffset(n);
        return o < 0 ? FeedSpot{} : at(static_cast<std::size_t>(o));
    }

    // The attribute's name inside the element's start tag, else the element.
    FeedSpot attribute(const pugi::xml_node& n, const std::string& name) const {
        // pugixml offers no offset for an attribute, so the start tag is scanned again in the raw
        // text. With `<game id="3">` at offset 0 the scan passes "game", finds "id" at offset 6
        // and answers column 7. The offset comes from the parsed document, so that must have been
        // read from this same text.
        const std::ptrdiff_t o = elementOffset(n);
        if (o < 0) return {};
        std::size_t i = static_cast<std::size_t>(o) + 1;
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
        while (i < text_.size()) {
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size() || text_[i] == '>' || text_[i] == '/') break;
            const std::size_t nameStart = i;
            while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '=' && text_[i] != '>') ++i;
            const std::string attr = text_.substr(nameStart, i - nameStart);
            while (i < text_.size() && (isSpace(text_[i]) || text_[i] == '=')) ++i;
            if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) break;
            // The value is jumped over as a whole, from its opening quote to the next one of the
            // same kind, so a '>' or something like ` id=` inside a value is not taken for markup.
            const std::size_t close = text_.find(text_[i], i + 1);
            if (attr == name) return at(nameStart);
            if (close == std::string::npos) break;
            i = close + 1;
        }
        // An attribute the tag does not have, such as a missing id, is reported at the element
        // itself.
        return element(n);
    }

private:
    const std::string& text_;
    std::vector<std::size_t> starts_;
};

std::string elementName(const pugi::xml_node& n) { return n ? n.name() : ""; }

// The working state of one check. read() fills the document and node sets, the walks write their
// records into `result`, and the later checks and warnings read those records back. It keeps
// references to the caller's text, options and result, so it must not outlive them.
struct Checker {
    Checker(const std::string& t, const FeedCheckOptions& o, FeedCheckResult& r) : text(t), options(o), result(r) {}

    const std::string& text;
    const FeedCheckOptions& options;
    FeedCheckResult& result;
    // Built from `text`, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    Spots spots{text};
    pugi::xml_document doc;
    // Handles into `doc`, usable as long as the document is neither reset nor destroyed.
    pugi::xpath_node_set counts, games;
    std::unordered_map<std::size_t, int> indexOf; // game element -> its place from 1
    // Line, column and message of the errors already listed. The id check, the walks and
    // checkEntries read the same elements and can meet the same fault; this keeps it to one entry.
    std::set<std::tuple<int, int, std::string>> seenErrors;

    int index(const pugi::xml_node& n) const {
        // 0 stands for an element that is not among the games, as the places start at 1.
        auto it = indexOf.find(n.hash_value());
        return it == indexOf.end() ? 0 : it->second;
    }

    FeedFinding finding(const FeedFault& f) const {
        FeedFinding out;
        out.element = elementName(xmlNode(f.element));
        out.attribute = f.attribute;
        out.what = f.what;
        const pugi::xml_node at = xmlNode(f.element);
        // A fault that names an attribute is placed at that attribute, any other at the element's
        // '<'.
        out.at = f.attribute.empty() ? spots.element(at) : spots.attribute(at, f.attribute);
        return out;
    }
    void error(const FeedFinding& f) {
        if (seenErrors.insert({f.at.line, f.at.column, f.what}).second) result.errors.push_back(f);
    }
    void warn(const pugi::xml_node& n, const std::string& what, const std::string& attribute = "") {
        result.warnings.push_back(
            {attribute.empty() ? spots.element(n) : spots.attribute(n, attribute), elementName(n), attribute, what});
    }
    // For warnings drawn from recorded picks and steps, which keep a spot but no node. Unlike
    // error(), neither form of warn() drops repeats.
    void warn(FeedSpot at, const std::string& element, const std::string& what) {
        result.warnings.push_back({at, element, "", what});
    }

    bool read() {
        const std::size_t bound = NetLimits{}.maxTextBytes;
        // Checked before parsing, as an app would never get to parse a body over the limit. The
        // error has no place in the file.
        if (text.size() > bound) {
            error({{},
                   "",
                   "",
                   std::to_string(text.size()) + " bytes, more than the " + std::to_string(bound) +
                       " an app downloads: the download ends in an error"});
            return false;
        }
        std::string why;
        if (!readXmlDocument(text, doc, why)) {
            FeedFinding f{{}, "", "", "not a well-formed XML document: " + why};
            // A parser error ends in " at byte N", while the faults found by the stricter second
            // reading carry no offset. When the suffix is there, its number (9 characters after
            // the match) becomes the spot and the suffix is cut from the message; otherwise the
            // spot stays at its default.
            const std::size_t at = why.rfind(" at byte ");
            if (at != std::string::npos) {
                f.at = spots.at(std::strtoul(why.c_str() + at + 9, nullptr, 10));
                f.what = "not a well-formed XML document: " + why.substr(0, at);
            }
            error(f);
            return false;
        }
        counts = doc.select_nodes("games/count");
        games = doc.select_nodes("games/game");
        int k = 0;
        // Numbers the game elements from 1 under pugixml's hash of the node, so that an element
        // handed back by a walk can be traced to its place among the games.
        for (const auto& g : games) indexOf[g.node().hash_value()] = ++k;
        result.gameCount = games.size();
        result.countElements = counts.size();
        return true;
    }

    void findRole() {
        bool promo = false, ads = false;
        for (const auto& g : games) {
            for (const char* c : {"promoText", "thumbURL", "Link"}) promo = promo || g.node().child(c);
            for (const char* c : {"bundleId", "adsEnabled"}) ads = ads || g.node().child(c);
        }
        result.promotionChildren = promo;
        result.adsChildren = ads;
        // A single telling child in any game is enough for a side. Children of both kinds, or of
        // neither, give Both, and the feed is then checked for both readers.
        result.role = promo && !ads ? FeedRole::Promotion : ads && !promo ? FeedRole::AdsSwitch : FeedRole::Both;
    }

    // The count as every fetch reads it, and each bad id of a count or game
    // element (the walks stop at the first; the studio wants all).
    void checkCountsAndIds() {
        FeedFault fault;
        // The walk writes the count into the result. When it fails, countFailed keeps checkFeed
        // from running the walks and checkEntries, which all depend on that count.
        if (!walkFeedCount(xmlElements(counts), result.countAds, fault)) {
            result.countFailed = true;
            error(finding(fault));
        }
        for (const auto* set : {&counts, &games})
            for (const auto& n : *set) {
                int id = 0;
                if (!readFeedId(xmlElement(n.node()), n.node().name(), id, fault)) error(finding(fault));
            }
    }

    // Listens to a walk and copies what it met. It looks at the same FeedValues object the walk is
    // given, so an entry records the values as they stand at the moment of the event. `pick` is
    // set for the rotation and `step` for the scan; the one left null switches its half of the
    // recording off.
    struct Recorder : FeedWalkEvents {
        Checker& c;
        FeedValues& values;
        FeedPick* pick = nullptr;
        FeedScanStep* step = nullptr;
        Recorder(Checker& checker, FeedValues& v) : c(checker), values(v) {}

        void entry(const XmlElement& element, bool self) {
            const pugi::xml_node game = xmlNode(element);
            FeedPickedEntry e;
            e.index = c.index(game);
            e.at = c.spots.element(game);
            e.promoText = values.promoText;
            e.thumbURL = values.thumbURL;
            e.link = values.link;
            e.thisApp = self;
            // This app's own entry is skipped by the rotation, so nothing is tried out for it and
            // its opening fields keep their defaults.
            if (!self) c.opening(e);
            pick->entries.push_back(std::move(e));
        }
        void otherApp(const XmlElement& game) override {
            if (pick) entry(game, false);
            // During the scan the text compared with the app's id arrives in the promoText slot,
            // hence the bundleId is taken from there.
            if (step) step->examined = true, step->bundleId = values.promoText;
        }
        void thisApp(const XmlElement& game) override {
            if (pick) entry(game, true);
            if (step) step->examined = true, step->bundleId = values.promoText, step->thisApp = true;
        }
        void adsValue(const XmlElement&, const std::string& text) override {
            if (step) step->adsValue = text;
        }
    };

    // What accepting the entry opens, by the app's own opener.
    void opening(FeedPickedEntry& e) const {
        // A new log and app for each entry, so that the URLs and log lines taken below come from
        // this link and not from an earlier one.
        Log log;
        AppSettings settings;
        settings.platform = options.platform;
        settings.applicationIdentifier = options.bundleId;
        settings.headless = true; // records what would open; the check never launches a browser
        App app(settings, log);
        e.linkKind = resolveStoreLink(e.link, options.platform, options.bases).kind;
        e.iconOpensNothing = e.link.empty();
        openStoreLink(app, log, options.bases, e.link);
        std::vector<std::string> opened = app.takeOpenedUrls();
        if (!opened.empty()) e.opens = opened.front();
        // With several error lines the last one is kept as the refusal.
        for (const LogLine& line : log.take())
            if (line.error) e.refusal = line.text;
    }

    void rotation() {
        // A count of 0 or less still leaves one pick, id 1.
        const int picks = std::max(result.countAds, 1);
        std::set<int> present;
        for (const auto& g : games) {
            int id = 0;
            FeedFault ignored;
            // The set sorts the ids and merges duplicates, so each id that has an entry is walked
            // once. Unreadable ids are passed over, having been listed by checkCountsAndIds.
            if (readFeedId(xmlElement(g.node()), "game", id, ignored) && id >= 1 && id <= picks) present.insert(id);
        }
        std::string promoText, thumbURL, link;
        FeedValues values{promoText, thumbURL, link};
        Recorder rec(*this, values);
        auto walkFor = [&](int k) {
            FeedPick p;
            // To have the walk arrive at pick k, the counter starts one below it: 0 for the first
            // pick. The walk changes the counter, and its value afterwards is recorded as the
            // pick.
            double counter = k - 1; // the counter as the previous fetch left it
            rec.pick = &p;
            FeedFault fault;
            if (!walkFeedRotation(xmlElements(games), counter, result.countAds, options.bundleId, values, rec, fault)) {
                p.ended = true;
                p.error = finding(fault);
                error(p.error);
            }
            p.pick = static_cast<int>(counter);
            // `p` is local to this call, so the recorder must not keep its address after the walk.
            rec.pick = nullptr;
            return p;
        };
        // `next` is the lowest pick not yet accounted for, and a jump past it is a gap. With count
        // 6 and ids 2 and 5 the gaps are 1 to 1, 3 to 4 and, after the loop, 6 to 6.
        int next = 1;
        for (int k : present) {
            if (result.rotation.size() >= FeedCheckMaxPicks) {
                // Once the list is cut, the ids after this point have not been looked at, so the
                // tail is not reported as empty below.
                result.rotationCut = true;
                break;
            }
            if (k > next) result.emptyPicks.push_back({next, k - 1});
            result.rotation.push_back(walkFor(k));
            next = k + 1;
        }
        if (!result.rotationCut && next <= picks) result.emptyPicks.push_back({next, picks});
        // One walk, for the first pick without an entry, stands for all the gaps.
        if (!result.emptyPicks.empty()) result.emptyPickOutcome = walkFor(result.emptyPicks.front().first);
    }

    struct ScanRecorder : Recorder {
        using Recorder::Recorder;
        void passedOver(const XmlElement& game, int id, double pickGame) override {
            newStep(game, id, pickGame, false);
        }
        // As the ads switch sets adsEnabling: true for another app's entry,
        // this app's adsEnabled text for its own.
        void otherApp(const XmlElement& game) override {
            // The step must exist before the base class runs, since that writes into the step just
            // opened.
            newStep(game, 0, 0, true);
            Recorder::otherApp(game);
            // The first other app's entry is named as the one that switched ads on; later ones do
            // not replace it. If entries 1 and 2 are other apps and entry 3 is this app with
            // "false", the verdict is Enabled by 1, then Disabled by 3.
            if (c.result.ads == AdsVerdict::Unchanged) c.result.adsDecidedBy = step->index;
            c.result.ads = AdsVerdict::Enabled;
        }
        void thisApp(const XmlElement& game) override {
            newStep(game, 0, 0, true);
            Recorder::thisApp(game);
        }
        void adsValue(const XmlElement& game, const std::string& text) override {
            // Writes to the latest step, so thisApp must have been reported for the same entry
            // first.
            Recorder::adsValue(game, text);
            c.result.ads = text == "false" ? AdsVerdict::Disabled : AdsVerdict::Enabled;
            c.result.adsDecidedBy = step->index;
        }
        void newStep(const XmlElement& game, int id, double compared, bool examined);
        double* counter = nullptr;
        std::vector<FeedScanStep>* steps = nullptr;
    };

    void scan() {
        std::string promoText, thumbURL, link;
        FeedValues values{promoText, thumbURL, link};
        ScanRecorder rec(*this, values);
        double counter = 0;
        // The recorder gets the counter's address, not a copy, because newStep reads the value the
        // walk has reached.
        rec.counter = &counter;
        rec.steps = &result.scan;
        FeedFault fault;
        if (!walkFeedScan(xmlElements(games), counter, result.countAds, options.bundleId, values, rec, fault)) {
            // The steps recorded before the fault stay in the result, and scanWarnings still goes
            // through them.
            result.scanEnded = true;
            error(finding(fault));
        }
    }

    // The entries the walks would read once the errors before them are
    // mended: each must carry what its reader reads. The rotation reads
    // every entry whose id it picks; the scan the k-th entry when its id is
    // k (the count for the entries after the count-th), up to the first that
    // names this app.
    void checkEntries() {
        const int picks = std::max(result.countAds, 1);
        std::string text;
        FeedFault fault;
        if (result.role != FeedRole::AdsSwitch)
            for (const auto& g : games) {
                int id = 0;
                if (!readFeedId(xmlElement(g.node()), "game", id, fault) || id < 1 || id > picks) continue;
                for (const char* child : {"promoText", "thumbURL", "Link"})
                    if (!readFeedChild(xmlElement(g.node()), child, text, fault)) error(finding(fault));
                // Read again because the loop above has left the Link in `text`. A failure is not
                // reported here: the loop has done so.
                if (readFeedChild(xmlElement(g.node()), "thumbURL", text, fault))
                    if (std::string why = Net::refusal(text); !why.empty())
                        warn(g.node(), "the thumbURL of game id " + std::to_string(id) + " cannot be downloaded (" +
                                           quotedForLog(why, 120) +
                                           "): the icon stays hidden and the interstitial shows no picture");
                if (!readFeedChild(xmlElement(g.node()), "Link", text, fault) ||
                    feedTextNamesApp(text, options.bundleId))
                    continue;
                FeedPickedEntry e;
                e.link = text;
                opening(e);
                // Tested before the refusal, because an empty Link has a refusal too and needs the
                // message that covers both the interstitial and the icon.
                if (e.iconOpensNothing)
                    warn(g.node(), "the Link of game id " + std::to_string(id) +
                                       " is empty: the interstitial's accept is refused (" + e.refusal +
                                       ") and the icon's press opens nothing (\"" + PromoIcon2::NothingToOpenLine +
                                       "\")");
                else if (!e.refusal.empty())
                    warn(g.node(), "the Link of game id " + std::to_string(id) + " cannot be opened on " +
                                       platformWord() + ": " + e.refusal);
            }
        if (result.role != FeedRole::Promotion) {
            int k = 0;
            for (const auto& g : games) {
                ++k;
                int id = 0;
                // The id the scan wants at place k. With count 2, entries 1 to 4 must have the ids
                // 1, 2, 2 and 2; a count of 0 or less wants id 0 everywhere.
                if (!readFeedId(xmlElement(g.node()), "game", id, fault) ||
                    id != std::min(k, std::max(result.countAds, 0)))
                    continue;
                if (!readFeedChild(xmlElement(g.node()), "bundleId", text, fault)) {
                    error(finding(fault));
                    continue;
                }
                if (!feedTextNamesApp(text, options.bundleId)) continue;
                if (!readFeedChild(xmlElement(g.node()), "adsEnabled", text, fault)) error(finding(fault));
                // The scan stops at the first entry that names this app, so the entries after it
                // need not be readable.
                break;
            }
        }
    }

    void warnings() {
        const pugi::xml_node root = doc.document_element();
        if (std::string(root.name()) != "games") {
            warn(root, "the root element is <" + std::string(root.name()) +
                           ">, not <games>: the readers find no count and no game entries");
            // Both node paths start at "games", so with another root each further warning would
            // only repeat this one.
            return;
        }
        if (counts.empty())
            warn(root, "no count element: the readers keep their default count of 3");
        else if (counts.size() > 1 && !result.countFailed)
            warn(counts[counts.size() - 1].node(), std::to_string(counts.size()) +
                                                       " count elements: the last one sets the count to " +
                                                       std::to_string(result.countAds));
        // Without a valid count there was no rotation and no scan, and their empty records would
        // produce misleading warnings.
        if (result.countFailed) return;
        const pugi::xml_node countNode = counts.empty() ? root : counts[counts.size() - 1].node();
        if (result.role != FeedRole::AdsSwitch) rotationWarnings(countNode);
        if (result.role != FeedRole::Promotion) scanWarnings();
    }

    static bool isPackageChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    }
    // The identifier occurs in `text` only inside a longer name ("com.x" in "com.x.pro").
    bool namesAppOnlyWithin(const std::string& text) const {
        // One occurrence that stands free is enough for false. For the id "com.x", "com.x.pro"
        // gives true, but "com.x.pro com.x" and "id=com.x" give false. A text without the id also
        // gives true, so callers ask only about entries already matched to this app.
        const std::string& id = options.bundleId;
        for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
            const bool before = at > 0 && isPackageChar(text[at - 1]);
            const bool after = at + id.size() < text.size() && isPackageChar(text[at + id.size()]);
            if (!before && !after) return false;
        }
        return true;
    }

    void rotationWarnings(const pugi::xml_node& countNode) {
        const int picks = std::max(result.countAds, 1);
        const std::string range = result.countAds >= 1 ? "ids 1 to " + std::to_string(picks) : "only id 1";
        std::map<int, pugi::xml_node> first;
        for (const auto& g : games) {
            int id = 0;
            FeedFault ignored;
            if (!readFeedId(xmlElement(g.node()), "game", id, ignored)) continue;
            if (id < 1 || id > picks)
                warn(g.node(),
                     "game id " + std::to_string(id) + " is never picked: the rotation runs over " + range +
                         " (count " + std::to_string(result.countAds) + ")",
                     "id");
            // emplace keeps the element that came first, so a third entry with the same id is also
            // pointed to the first one's line.
            auto [it, fresh] = first.emplace(id, g.node());
            if (!fresh)
                warn(g.node(),
                     "game id " + std::to_string(id) + " again (first at line " +
                         std::to_string(spots.element(it->second).line) + "): both are read when " +
                         std::to_string(id) + " is picked, and the later one's values win",
                     "id");
        }
        // The max keeps a negative count from turning into a huge unsigned number, which would
        // hide the warning.
        if (!counts.empty() && static_cast<std::size_t>(std::max(result.countAds, 0)) < result.gameCount)
            warn(countNode, "count " + std::to_string(result.countAds) + " is smaller than the " +
                                std::to_string(result.gameCount) + " game entries");
        // A pick without an entry that ends at a format error is that error,
        // listed already.
        if (!games.empty() && !result.emptyPickOutcome.ended)
            for (const FeedEmptyPicks& e : result.emptyPicks)
                warn(countNode,
                     (e.first == e.last ? "no entry has id " + std::to_string(e.first) + ": that pick finds nothing new"
                                        : "no entry has an id from " + std::to_string(e.first) + " to " +
                                              std::to_string(e.last) + ": those picks find nothing new") +
                         ": the interstitial keeps the previous game and the icon stays hidden");
        bool other = false, self = false;
        for (const FeedPick& p : result.rotation)
            for (const FeedPickedEntry& e : p.entries) {
                (e.thisApp ? self : other) = true;
                if (e.thisApp && namesAppOnlyWithin(e.link))
                    warn(e.at, "game",
                         "the Link " + quotedForLog(e.link, 80) + " holds this app's id " + options.bundleId +
                             " inside a longer name: the entry counts as this app and is skipped");
            }
        // Whether some pick, with or without an entry, ends in a format error. It decides between
        // the two messages below: fetching that stops at the error, or fetching that goes on.
        bool endsAtError = result.emptyPickOutcome.ended && !result.emptyPicks.empty();
        for (const FeedPick& p : result.rotation) endsAtError = endsAtError || p.ended;
        if (self && !other && endsAtError) {
            // The fetch that meets the format error is the last: the readers
            // fetch nothing more until the player accepts, closes or presses.
            warn(root(), "games",
                 "every entry the rotation picks is this app: the readers fetch again after each one until a fetch "
                 "ends at the format error, and never show a game");
        } else if (self && !other) {
            // Fetches again without end unless a pick without an entry ends
            // each run of them; the readers pause after each whole round.
            char pauses[96];
            std::snprintf(pauses, sizeof pauses, "(%g s at first, doubling up to %g s)",
                          PromoFeedReader::firstSelfMatchPause, PromoFeedReader::maxSelfMatchPause);
            warn(root(), "games",
                 "every entry the rotation picks is this app: the readers fetch again after each one and never show "
                 "a game" +
                     (result.emptyPicks.empty()
                          ? std::string("; after each whole round of them the next fetch waits ") + pauses
                          : std::string(" (a pick without an entry ends each run of fetches)")));
        }
    }

    void scanWarnings() {
        pugi::xml_node firstNaming;
        for (const auto& g : games) {
            pugi::xml_node b = g.node().child("bundleId");
            // This looks at the whole feed, whatever the ids, so a second naming is reported even
            // when the scan never reached it.
            if (!b || !feedTextNamesApp(xmlInnerText(b), options.bundleId)) continue;
            if (!firstNaming) {
                firstNaming = g.node();
                continue;
            }
            warn(g.node(), "this app is named again (first at line " + std::to_string(spots.element(firstNaming).line) +
                               "): the scan stops at the first examined entry that names it");
        }
        for (const FeedScanStep& s : result.scan) {
            if (!s.examined) {
                warn(s.at, "game",
                     "entry " + std::to_string(s.index) + " has id " + std::to_string(s.id) +
                         " but the scan compares it with " + std::to_string(static_cast<int>(s.compared)) +
                         ": it is never examined (the scan wants ids 1 to the count in document order)");
                continue;
            }
            if (s.thisApp && namesAppOnlyWithin(s.bundleId))
                warn(s.at, "game",
                     "the bundleId " + quotedForLog(s.bundleId, 80) + " holds this app's id " + options.bundleId +
                         " inside a longer name: the entry counts as this app");
            // The comparison with adsDecidedBy limits this to an entry whose adsEnabled text was
            // really read. If the scan ended before that, the text is merely unset and the error
            // is already listed.
            if (s.thisApp && s.adsValue != "false" && s.adsValue != "true" && result.adsDecidedBy == s.index)
                warn(s.at, "game",
                     "adsEnabled " + quotedForLog(s.adsValue, 40) +
                         " is neither \"true\" nor \"false\": only the exact text \"false\" switches ads off, "
                         "so ads stay on");
        }
    }

    FeedSpot root() const { return spots.element(doc.document_element()); }
    std::string platformWord() const {
        switch (options.platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        default: return "other";
        }
    }
};

void Checker::ScanRecorder::newStep(const XmlElement& element, int id, double compared, bool examined) {
    const pugi::xml_node game = xmlNode(element);
    FeedScanStep s;
    s.index = c.index(game);
    s.at = c.spots.element(game);
    // An examined entry's id equals the counter.
    s.compared = examined ? *counter : compared;
    s.id = examined ? static_cast<int>(*counter) : id;
    steps->push_back(std::move(s));
    // push_back may move the vector's elements, so the pointer is taken anew after each step; one
    // kept from before could dangle.
    step = &steps->back();
}

} // namespace

// The order matters: read() supplies the nodes, findRole() decides which walks apply, and
// checkCountsAndIds() sets the count they run over. warnings() comes last because it interprets
// what the walks recorded. An unreadable feed returns early with its error alone.
FeedCheckResult checkFeed(const std::string& text, const FeedCheckOptions& options) {
    FeedCheckResult result;
    Checker c(text, options, result);
    if (!c.read()) return result;
    result.readable = true;
    c.findRole();
    c.checkCountsAndIds();
    if (!result.countFailed) {
        if (result.role != FeedRole::AdsSwitch) c.rotation();
        if (result.role != FeedRole::Promotion) c.scan();
    }
    if (!result.countFailed) c.checkEntries();
    c.warnings();
    auto byPlace = [](const FeedFinding& a, const FeedFinding& b) {
        return std::tie(a.at.line, a.at.column) < std::tie(b.at.line, b.at.column);
    };
    // Findings were added check by check; sorting puts them in file order. The sort is stable, so
    // several at one place keep the order in which they were found.
    std::stable_sort(result.errors.begin(), result.errors.end(), byPlace);
    std::stable_sort(result.warnings.begin(), result.warnings.end(), byPlace);
    return result;
}

} // namespace gw
