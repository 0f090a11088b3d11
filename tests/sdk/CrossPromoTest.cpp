// The promotion feed as the cross-promotion interstitial reads it, against a
// real loopback server: the feed URL per platform, rotation and self-match,
// what failed runs leave, the interstitial's states, its canvas order, its
// picture downloads, and hostile feeds.
#include "SdkRun.h"
#include "ServedFolder.h"
#include "platform/ui/UiLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Where the interstitial looks for its feed below the studio URL. The default is the same for
// Android, iOS and web, as TheFeedUrlFollowsThePlatform checks.
const std::string feedPath = "varuzurudivize/ts_android_interstitial.xml";

// The values of one game element as they are to stand in the document; feed() does not escape
// them.
struct Entry {
    std::string id, text, thumb, link;
};

// Builds a feed with the count elements ahead of the games. Values go in as they are, so an '&' or
// '<' in one of them would become markup; tests that need such feeds write the body by hand.
std::string feed(const std::vector<std::string>& counts, const std::vector<Entry>& entries,
                 const std::string& root = "games") {
    std::string x = "<?xml version=\"1.0\"?>\n<" + root + ">\n";
    for (auto& c : counts) x += "  <count id=\"" + c + "\"/>\n";
    for (auto& e : entries)
        x += "  <game id=\"" + e.id + "\"><promoText>" + e.text + "</promoText><thumbURL>" + e.thumb +
             "</thumbURL><Link>" + e.link + "</Link></game>\n";
    return x + "</" + root + ">\n";
}

// Opened as binary so that picture bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of the program with a cross-promotion of its own and no mediator around it. The rotation
// counter starts anew with each PromoRun, which is why tests build a second one to begin again at
// entry 1.
struct PromoRun {
    SdkRun run;
    CrossPromo* promo = nullptr;

    // Static because its result is needed to construct run, before the object is complete. adjust
    // comes last, so it can override anything set here, the studio URL included.
    static TovikSettings settingsFor(const std::string& studioUrl, const std::function<void(TovikSettings&)>& adjust) {
        TovikSettings s = testSettings();
        s.studioUrl = studioUrl;
        if (adjust) adjust(s);
        return s;
    }
    explicit PromoRun(ServedFolder& s, const std::function<void(TovikSettings&)>& adjust = {})
        : PromoRun(s.url(""), adjust) {}
    // Building makes no frame pass, so a test can still change the feed addresses or add canvases
    // before the first fetch goes out.
    PromoRun(const std::string& studioUrl, const std::function<void(TovikSettings&)>& adjust)
        : run(settingsFor(studioUrl, adjust)) {
        GameObject* root = buildCrossPromo(*run.ctx, nullptr);
        // The component sits on the first child of the built root, not on the root itself.
        promo = root->child(0)->getComponent<CrossPromo>();
    }
    // Waits until the pick has this text and its picture download is over. A download that failed
    // or brought no real picture is over too, so tests of the rotation can serve junk or nothing.
    // Two picks in a row with the same text could not be told apart.
    bool waitPick(const std::string& text) {
        return run.until(
            [&] { return promo->pickedPromoText() == text && promo->picture() && promo->picture()->isDone(); });
    }
    CanvasGroup& group() { return *promo->gameObject().getComponent<CanvasGroup>(); }
};

// The picture address is the same for every entry, so a test that needs it to load must write
// thumb.png to the site itself. app ends up in the store link, which is where the interstitial
// looks for its own identifier.
Entry game(const std::string& id, const std::string& text, ServedFolder& site,
           const std::string& app = "com.groundwork.other") {
    return {id, text, site.url("/thumb.png"), "https://play.google.com/store/apps/details?id=" + app};
}

TEST(CrossPromoFeed, RotationPicksInTurnAndSkipsThisApp) {
    ServedFolder site;
    // A real picture from the content folder; an absent file would come back empty from readFile
    // and be served as such.
    site.write("thumb.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png"));
    ASSERT_TRUE(site.running()) << site.failure();
    site.write(feedPath, feed({"3"}, {game("1", "A", site), game("2", "B", site), game("3", "C", site)}));
    {
        PromoRun p(site);
        // With three entries and a count of 3 the picks are 1, 2, 3 and then 1 and 2 again.
        // Closing is what asks for the next one.
        for (const char* expected : {"A", "B", "C", "A", "B"}) {
            ASSERT_TRUE(p.waitPick(expected)) << "wanted " << expected << ", have " << p.promo->pickedPromoText();
            p.promo->closePromoGame();
        }
    }
    {
        // The feed is unchanged, so only the new run can explain the return to A: the counter is
        // not kept between runs.
        PromoRun p(site);
        ASSERT_TRUE(p.waitPick("A")) << "a new run starts the rotation again";
    }
    // Entry 2 is this app (also as a prefix of a longer id): skipped by a new fetch.
    site.write(feedPath, feed({"3"}, {game("1", "A", site), game("2", "B", site, "com.groundwork.construction.hd"),
                                      game("3", "C", site)}));
    PromoRun p(site);
    ASSERT_TRUE(p.waitPick("A"));
    // Taking the lines empties them, so the match found at the end must come from the second pick.
    p.run.lines();
    p.promo->closePromoGame();
    // Pick 2 carries this app's identifier in its link, as the front of
    // com.groundwork.construction.hd, so another fetch follows and lands on pick 3. One close
    // therefore moves the rotation two entries on.
    ASSERT_TRUE(p.waitPick("C"));
    EXPECT_THAT(p.run.lines(), Contains("name matched intersitial"));
}

// Five entries are served throughout and only the count elements vary, so the point where the
// picks wrap back to G1 shows the length in use.
TEST(CrossPromoFeed, CountElementsDecideTheRotationLength) {
    ServedFolder site;
    // waitPick asks only that the download is over, so the bytes need not be a picture.
    site.write("thumb.png", "not a picture");
    ASSERT_TRUE(site.running()) << site.failure();
    std::vector<Entry> five;
    for (const char* id : {"1", "2", "3", "4", "5"}) five.push_back(game(id, std::string("G") + id, site));
    struct Case {
        std::vector<std::string> counts;
        std::vector<std::string> picks;
    };
    // Without a count the length is 3, so G4 is never reached. With two counts the later one wins,
    // and the spaces around its 5 are ignored. A leading plus sign is accepted.
    for (const Case& c : {Case{{}, {"G1", "G2", "G3", "G1"}}, Case{{"2", " 5 "}, {"G1", "G2", "G3", "G4", "G5", "G1"}},
                          Case{{"+2"}, {"G1", "G2", "G1"}}}) {
        site.write(feedPath, feed(c.counts, five));
        PromoRun p(site);
        for (auto& expected : c.picks) {
            ASSERT_TRUE(p.waitPick(expected)) << expected;
            p.promo->closePromoGame();
        }
        // The number of count elements is enough to tell the cases apart: none gives 3, two give 5
        // and one gives 2.
        EXPECT_EQ(p.promo->countAds, c.counts.empty() ? 3 : (c.counts.size() == 2 ? 5 : 2));
    }
}

// Follows one interstitial from before the first feed, through shown and accepted, to a pick whose
// picture is still loading. In the first and last of these a call to showTovikAds must leave the
// canvas off.
TEST(CrossPromoFeed, InterstitialStatesShowAcceptAndClose) {
    // A server of its own, so that the delay holds up the second picture but not the feed or the
    // first picture. The 1.5 seconds leave time to look at the state in between.
    ServedFolder slowPictures({"--delay-ms", "1500"});
    slowPictures.write("slow.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png"));
    ServedFolder site;
    site.write("thumb.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png"));
    ASSERT_TRUE(site.running() && slowPictures.running());
    Entry slow{"2", "Slow", slowPictures.url("/slow.png"), "https://play.google.com/store/apps/details?id=com.slow"};
    site.write(feedPath, feed({"2"}, {game("1", "Fast", site), slow}));

    PromoRun p(site);
    p.run.frame(); // first frame: preparation hides it, the fetch starts
    Canvas* canvas = p.promo->canvas();
    // Stops the test here if there is no canvas, since the pointer is used on the following lines.
    ASSERT_NE(canvas, nullptr);
    p.promo->showTovikAds();
    EXPECT_FALSE(p.promo->ready());
    EXPECT_FALSE(canvas->enabled());
    EXPECT_TRUE(p.run.lines().empty()) << "before the first feed: nothing, not even a line";

    ASSERT_TRUE(p.waitPick("Fast"));
    p.promo->showTovikAds();
    EXPECT_TRUE(canvas->enabled());
    // Showing takes two things, the enabled canvas and a group alpha of 1; accepting has to undo
    // both.
    EXPECT_EQ(p.group().alpha, 1);
    auto* image = p.run.ctx->findByPath("TovikCrossPromo/Promo/_promo512")->getComponent<RawImage>();
    // A missing texture must end the test before the next line reads its width.
    ASSERT_NE(image->texture, nullptr);
    EXPECT_GT(image->texture->width, 0);
    EXPECT_EQ(p.run.ctx->findByPath("TovikCrossPromo/Promo/_t8t_title")->getComponent<Text>()->text, "Fast");
    EXPECT_FALSE(p.run.ctx->findByPath("TovikCrossPromo/Promo/_t8t_title")->getComponent<Text>()->richText)
        << "a downloaded title shows as written, never as markup";

    // Accepting opens the link of the current pick, hides the interstitial and moves on to the
    // next pick, as closing does.
    p.promo->goPromoGame();
    EXPECT_EQ(p.run.ctx->app().takeOpenedUrls(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.groundwork.other"});
    EXPECT_FALSE(canvas->enabled());
    EXPECT_EQ(p.group().alpha, 0);

    // The next pick's picture is slow: the feed is processed, the picture not yet.
    ASSERT_TRUE(p.run.until([&] { return p.promo->pickedPromoText() == "Slow"; }));
    // Drops the lines so far, so that the message looked for next can only come from the call to
    // showTovikAds.
    p.run.lines();
    p.promo->showTovikAds();
    EXPECT_THAT(p.run.lines(), Contains("no ads available"));
    EXPECT_FALSE(canvas->enabled());
}

// A picture whose transfer fails is one line in the interstitial's words.
TEST(CrossPromoFeed, APictureWhoseTransferFailsIsOneLine) {
    ServedFolder site;
    ASSERT_TRUE(site.running());
    // The feed itself is sound and only gone.png is missing from the site, so the one thing that
    // can fail is the picture request.
    site.write(feedPath, feed({"1"}, {{"1", "Gone", site.url("/gone.png"), "https://a.example/x"}}));
    PromoRun p(site);
    // A failed request also counts as done, so this returns although no picture came.
    ASSERT_TRUE(p.waitPick("Gone"));
    p.run.frame();
    // Compared with the whole list, so a second report of the same failure in a later frame would
    // fail the test.
    EXPECT_EQ(p.run.errors(), std::vector<std::string>{"Tovik Interstitial ERROR: picture: HTTP 404"});
}

TEST(CrossPromoFeed, EveryFetchRaisesTheCanvasAboveAllOthers) {
    ServedFolder site;
    ASSERT_TRUE(site.running());
    site.write(feedPath, feed({"1"}, {game("1", "A", site)}));
    PromoRun p(site);
    // These canvases must exist before the first frame, when the first fetch looks for the highest
    // order.
    for (int order : {0, 5, 10}) {
        GameObject* o = p.run.ctx->attach(p.run.ctx->newObject("Canvas" + std::to_string(order)), nullptr, p.run.scene);
        o->addComponent<Canvas>()->sortingOrder = order;
    }
    p.run.frame();
    // One above the highest of the others: 10 + 1.
    EXPECT_EQ(p.promo->canvas()->sortingOrder, 11);
    p.promo->requestTovikAds();
    // The other canvases still end at 10, so the step to 12 builds on the promotion's own 11. The
    // order rises within the call itself; no frame runs in between.
    EXPECT_EQ(p.promo->canvas()->sortingOrder, 12);
}

TEST(CrossPromoFeed, TheCopyUnderTheKeptMediatorRisesAsInTheScene) {
    // As the app has it: the mediator's object is kept across loads and the
    // copy hangs under it, while the scene on screen holds the other canvases.
    // The canvas orders are those of the rule's own example: 0, 5 and 10.
    struct Case {
        const char* name;
        // Both orders are tried because the result must not depend on which canvases were there
        // when the mediator was set up.
        bool sceneCanvasesFirst; // created before the mediator, or after it
    };
    for (const Case& c : {Case{"scene canvases made before the mediator", true},
                          Case{"scene canvases made after the mediator", false}}) {
        SCOPED_TRACE(c.name);
        SdkRun run;
        // Hangs the canvases in the run's own scene, whereas the promotion lives in the kept one;
        // the rule has to look across both.
        auto addCanvases = [&] {
            for (int order : {0, 5, 10}) {
                GameObject* o =
                    run.ctx->attach(run.ctx->newObject("Canvas" + std::to_string(order)), nullptr, run.scene);
                o->addComponent<Canvas>()->sortingOrder = order;
            }
        };
        if (c.sceneCanvasesFirst) addCanvases();
        TovikSdk* sdk = run.addMediator();
        if (!c.sceneCanvasesFirst) addCanvases();
        CrossPromo* promo = sdk->crossPromotion();
        ASSERT_NE(promo, nullptr);
        // Guards the premise: if the copy sat in the run's scene, the checks below would pass
        // without testing anything across scenes.
        ASSERT_EQ(promo->gameObject().scene(), &run.ctx->keptScene()) << "the copy lives with the kept mediator";
        run.frame();
        EXPECT_EQ(promo->canvas()->sortingOrder, 11);
        promo->requestTovikAds();
        EXPECT_EQ(promo->canvas()->sortingOrder, 12);
    }
}

// Lays out the real template for each screen size and checks the four widgets a player needs: each
// present exactly once, wholly on the screen and clear of the others.
TEST(CrossPromoFeed, TheContentTemplateShowsItsTitlePictureAndBothButtonsOnEveryScreenShape) {
    SdkRun run;
    // Has to come before addMediator, which builds the promotion.
    run.useContentTemplates();
    TovikSdk* sdk = run.addMediator();
    ASSERT_NE(sdk->crossPromotion(), nullptr);
    run.frame();
    sdk->crossPromotion()->canvas()->setEnabled(true); // as showTovikAds leaves it
    // Landscape phones and tablets: 16:9, 20:9, 18:9, 4:3.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{2160, 1080}, Vec2{1024, 768}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{screen.x, screen.y}));
        std::vector<std::string> seen;
        // Runs in step with seen: the same index gives a widget's name and its rectangle.
        std::vector<UiRect> rects;
        for (const UiNode& node : layoutWidgets(*run.ctx, screen)) {
            const std::string name = node.object->name;
            // Backgrounds and containers are left out, since they lie under the four widgets by
            // design and would count as overlaps.
            if (name != "_t8t_title" && name != "_promo512" && name != "btnPlay" && name != "btnClose") continue;
            // Two rectangles overlap when, on both axes, each begins before the other ends. With
            // the strict comparison, edges that only touch are allowed: 0 to 100 and 100 to 200 do
            // not overlap. The widget's own rectangle is added after this loop, so it is not
            // compared with itself.
            for (std::size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(node.rect.x0 < rects[i].x1 && rects[i].x0 < node.rect.x1 && node.rect.y0 < rects[i].y1 &&
                             rects[i].y0 < node.rect.y1)
                    << name << " overlaps " << seen[i];
            seen.push_back(name);
            rects.push_back(node.rect);
            EXPECT_TRUE(node.rect.x0 >= 0 && node.rect.y0 >= 0 && node.rect.x1 <= screen.x && node.rect.y1 <= screen.y)
                << name << " at " << node.rect.x0 << "," << node.rect.y0 << " - " << node.rect.x1 << ","
                << node.rect.y1;
        }
        // Catches a widget that is absent from the layout, which the checks inside the loop would
        // pass over in silence.
        EXPECT_THAT(seen, ::testing::UnorderedElementsAre("_t8t_title", "_promo512", "btnPlay", "btnClose"));
    }
}

// Serves one body per case and looks at three results: whether the run completed, the rotation
// length it left, and the error line. The line may quote text from the feed, so its length and
// line breaks are checked too.
TEST(CrossPromoFeed, HostileFeedsEndTheRunWithALineAndChangeNothingElse) {
    ServedFolder site;
    ASSERT_TRUE(site.running());
    struct Case {
        const char* name;
        std::string body;
        bool ready;           // the completion step ran
        std::string errorHas; // in an error line; "" for none
        // The length after the run: 3 is the default, so any other number means that a count
        // element was taken over.
        int countAds;
    };
    // A complete set of children for a game element. Cases that add it are refused for something
    // else, or never reach the game, so the absent picture makes no error line of its own.
    const std::string ok = "<promoText>T</promoText><thumbURL>" + site.url("/none.png") + "</thumbURL><Link>L</Link>";
    // A body that is not well formed is refused whole before any element is read: the truncated
    // one holds a count of 2 and still leaves 3. A fault in a value is met while reading, so what
    // came before it stays: after 2 and then 2.5 the length is 2. A wrong root is no error; the
    // document just holds no games.
    const std::vector<Case> cases = {
        {"not XML", "this is { not xml", false, "is not XML", 3},
        {"truncated", "<games><count id=\"2\"/><game id=\"1\">", false, "is not XML", 3},
        {"empty", "", false, "is not XML", 3},
        {"two roots", "<games><count id=\"5\"/></games><games><count id=\"6\"/></games>", false, "is not XML", 3},
        {"text after the root", "<games><count id=\"5\"/></games>trailing", false, "is not XML", 3},
        {"bare ampersand", "<games><count id=\"2\"/><game id=\"1\">" + ok + "?a=1&b=2</game></games>", false,
         "is not XML: an '&' that starts no entity", 3},
        {"unknown entity", "<games><count id=\"2\"/><game id=\"1\">&nbsp;" + ok + "</game></games>", false,
         "is not XML: an '&' that starts no entity", 3},
        {"reference to no character", "<games><count id=\"2\"/>&#1;</games>", false,
         "is not XML: an '&' that starts no entity", 3},
        {"declared entity", "<!DOCTYPE games [<!ENTITY n \"2\">]><games><count id=\"&n;\"/></games>", false,
         "is not XML: a document type that declares an entity", 3},
        {"declared entities, unused",
         "<!DOCTYPE games [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><games><count id=\"2\"/></games>", false,
         "is not XML: a document type that declares an entity", 3},
        {"an entity after a comment and a string",
         "<!DOCTYPE games [<!-- x --><!ATTLIST games v CDATA \"<!--\"><!ENTITY n \"2\">]><games/>", false,
         "is not XML: a document type that declares an entity", 3},
        {"entity only named in a comment",
         "<!DOCTYPE games [<!-- no <!ENTITY here --><?pi <!ENTITY?>]><games><count id=\"4\"/></games>", true, "", 4},
        {"entity only named in a string",
         "<!DOCTYPE games [<!ATTLIST games note CDATA '<!ENTITY x \"y\">'>]><games><count id=\"4\"/></games>", true, "",
         4},
        {"two ids", "<games><count id=\"2\" id=\"4\"/></games>", false, "is not XML: an element with two attributes",
         3},
        {"'<' in an attribute", "<games><count id=\"<2\"/></games>", false, "is not XML: '<' in an attribute value", 3},
        {"control character", "<games><count id=\"2\"/>\x01</games>", false, "is not XML: a character that XML", 3},
        {"not UTF-8", "<games><count id=\"2\"/>\xff\xfe</games>", false, "is not XML: bytes that are not UTF-8", 3},
        {"]]> in text", "<games><count id=\"2\"/>]]></games>", false, "is not XML: \"]]>\" in text", 3},
        {"-- in a comment", "<games><!-- a -- b --><count id=\"2\"/></games>", false, "is not XML: \"--\" inside", 3},
        {"declaration after white space", " <?xml version=\"1.0\"?><games><count id=\"2\"/></games>", false,
         "is not XML: an XML declaration after the start", 3},
        {"document type after the root", "<games><count id=\"2\"/></games><!DOCTYPE games>", false,
         "is not XML: a document type after the root", 3},
        {"wrong root", "<promos><count id=\"7\"/><game id=\"1\">" + ok + "</game></promos>", true, "", 3},
        {"count without id", "<games><count/></games>", false, "count element without an id", 3},
        {"bad count after a good one", "<games><count id=\"2\"/><count id=\"2.5\"/></games>", false,
         "count id \"2.5\" is not a 16-bit integer", 2},
        {"count out of range", "<games><count id=\"40000\"/></games>", false, "not a 16-bit integer", 3},
        {"id with a line break", "<games><count id=\"1&#10;forged line\"/></games>", false,
         "count id \"1\\x0aforged line\" is not", 3},
        {"long id of letters beyond ASCII", "<games><count id=\"" + std::string(39, 'x') + "\u00e9\u00e9\"/></games>",
         false, "count id \"" + std::string(39, 'x') + "...\" is not", 3},
        {"enormous id", "<games><count id=\"" + std::string(100000, '7') + "\"/></games>", false,
         "count id \"" + std::string(40, '7') + "...\" is not", 3},
        {"negative count", "<games><count id=\"-4\"/></games>", true, "", -4},
        {"game id a word", "<games><game id=\"one\">" + ok + "</game></games>", false, "game id \"one\"", 3},
        {"missing Link", "<games><game id=\"1\"><promoText>T</promoText><thumbURL>u</thumbURL></game></games>", false,
         "game element without Link", 3},
        {"deep nesting",
         [] {
             std::string deep = "<games><count id=\"1\"/>";
             // Nests 20000 elements inside each other behind a good count. Code that called itself
             // once per level could exhaust the stack here; the case expects the count of 1 and a
             // completed run.
             for (int i = 0; i < 20000; ++i) deep += "<a>";
             for (int i = 0; i < 20000; ++i) deep += "</a>";
             return deep + "</games>";
         }(),
         true, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be written before the run begins, since each case overwrites the body of the last
        // one at the same path.
        site.write(feedPath, c.body);
        PromoRun p(site);
        // Each case ends in one of two ways, completed or with an error, and waiting for either
        // keeps a wrong outcome from using up the whole waiting time.
        ASSERT_TRUE(p.run.until([&] { return p.promo->ready() || !p.run.errors().empty(); }));
        // Goes on a little longer so that a second error line or a late completion would show up
        // in the checks.
        p.run.run(0.3);
        EXPECT_EQ(p.promo->ready(), c.ready);
        EXPECT_EQ(p.promo->countAds, c.countAds);
        auto errors = p.run.errors();
        if (c.errorHas.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            // Exactly one line, and an ASSERT because the checks after it index the first element.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr("Tovik Interstitial ERROR: "));
            EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "a feed value cannot start a line";
            // Quoted values are cut: of an id with 100000 digits 40 remain, followed by dots. The
            // cut never splits a character. After 39 letters a two-byte one would end at byte 41,
            // so only the 39 are kept.
            EXPECT_LT(errors[0].size(), 300u);
            EXPECT_THAT(errors[0], HasSubstr(c.errorHas));
        }
    }
    // A request error is one plain line.
    TovikSettings s = testSettings();
    SdkRun run(s); // its studio URL has nothing listening
    GameObject* root = buildCrossPromo(*run.ctx, nullptr);
    CrossPromo* promo = root->child(0)->getComponent<CrossPromo>();
    // Searches the log itself, because a failed request is not among errors(), as the end of this
    // test checks.
    ASSERT_TRUE(run.until([&] {
        auto l = run.log.lines();
        // rfind with position 0 can only match at the very start, so this asks whether the line
        // begins with the prefix.
        return std::any_of(l.begin(), l.end(),
                           [](auto& x) { return x.text.rfind("Tovik Interstitial ERROR: ", 0) == 0; });
    }));
    EXPECT_FALSE(promo->ready());
    // A server that cannot be reached is an ordinary event for a player who is offline, so it is
    // logged but not counted as an error.
    EXPECT_TRUE(run.errors().empty());
}

// Gives the three platforms different feeds whose only entry is named after the file, so the text
// of the pick tells which address was read.
TEST(CrossPromoFeed, TheFeedUrlFollowsThePlatform) {
    ServedFolder site;
    site.write("thumb.png", "not a picture");
    ASSERT_TRUE(site.running()) << site.failure();
    for (const char* name : {"android", "ios", "web"})
        site.write(std::string(name) + ".xml", feed({"1"}, {game("1", name, site)}));
    struct Case {
        RuntimePlatform platform;
        const char* feedRead;
    };
    for (const Case& c : {Case{RuntimePlatform::Android, "android"}, Case{RuntimePlatform::IPhonePlayer, "ios"},
                          Case{RuntimePlatform::Other, "web"}}) {
        SCOPED_TRACE(c.feedRead);
        PromoRun p(site, [&](TovikSettings& s) { s.platform = c.platform; });
        // Nothing was written at this path, so a run that fell back to it would pick nothing.
        const std::string standard = site.url("/" + feedPath);
        EXPECT_EQ(p.promo->crossPromoXMLUrlAndroid, standard);
        EXPECT_EQ(p.promo->crossPromoXMLUrlIOS, standard);
        EXPECT_EQ(p.promo->crossPromoXMLUrlWeb, standard);
        // Changed before any frame has run, so the very first fetch already uses the new
        // addresses.
        p.promo->crossPromoXMLUrlAndroid = site.url("/android.xml");
        p.promo->crossPromoXMLUrlIOS = site.url("/ios.xml");
        p.promo->crossPromoXMLUrlWeb = site.url("/web.xml");
        EXPECT_TRUE(p.waitPick(c.feedRead)) << "read " << p.promo->pickedPromoText();
    }
}

// What a failed or empty run leaves behind decides the next pick: the
// counter advances only once the `game` elements are walked.
TEST(CrossPromoFeed, AFailedRunAdvancesTheCounterOnlyOnceItWalksTheEntries) {
    // Each case first reads a faulty feed and then a good one with the entries A, B and C. The
    // second pick shows whether the first run used up its turn: A if it did not, B if it did.
    ServedFolder site;
    site.write("thumb.png", "not a picture");
    ASSERT_TRUE(site.running()) << site.failure();
    site.write("good.xml", feed({"3"}, {game("1", "A", site), game("2", "B", site), game("3", "C", site)}));
    const std::string ok = "<promoText>T</promoText><thumbURL>" + site.url("/thumb.png") + "</thumbURL>";
    struct Case {
        const char* name;
        std::string body; // "" for no document at all (404)
        // The promotion text after the faulty run. Only the last case leaves one, because its text
        // is read before the absent Link is noticed.
        std::string textLeft;
        std::string nextPick;
    };
    // The first three fail before the game elements are reached, so the counter stands still and A
    // follows. In the other three the walk has begun. Even a document without entries, or with an
    // id that cannot be read, has used pick 1.
    const std::vector<Case> cases = {
        {"request error", "", "", "A"},
        {"not XML", "<games><count id=\"1\"/>", "", "A"},
        {"bad count", "<games><count id=\"x\"/><game id=\"1\">" + ok + "<Link>L</Link></game></games>", "", "A"},
        {"no entries", "<promos/>", "", "B"},
        {"bad game id", "<games><game id=\"1.0\">" + ok + "<Link>L</Link></game></games>", "", "B"},
        {"missing Link", "<games><game id=\"1\">" + ok + "</game></games>", "T", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's position in the list makes the name, from bad-0.xml to bad-5.xml. The
        // subtraction works only because c is a reference into cases and not a copy.
        const std::string bad = std::string("bad-") + std::to_string(&c - cases.data()) + ".xml";
        // An empty body is not written at all, so the server answers 404 and the case becomes a
        // request error.
        if (!c.body.empty()) site.write(bad, c.body);
        PromoRun p(site);
        // Set before the first frame, so the faulty feed is what the first run reads.
        p.promo->crossPromoXMLUrlAndroid = site.url("/" + bad);
        // The run without entries completes and the others end with a message. The message is
        // looked for in the log because a request error appears only there.
        ASSERT_TRUE(p.run.until([&] {
            auto l = p.run.log.lines();
            return p.promo->ready() || std::any_of(l.begin(), l.end(), [](auto& x) {
                       return x.text.rfind("Tovik Interstitial ERROR: ", 0) == 0;
                   });
        }));
        EXPECT_EQ(p.promo->pickedPromoText(), c.textLeft) << "values read before the fault stay";
        // No case gets as far as a picture, not even the one that read its thumbURL before
        // failing.
        EXPECT_EQ(p.promo->picture(), nullptr);
        p.promo->crossPromoXMLUrlAndroid = site.url("/good.xml");
        // Fetches again in the same run, so the counter left by the faulty feed is the one that
        // counts.
        p.promo->requestTovikAds();
        EXPECT_TRUE(p.waitPick(c.nextPick)) << "picked " << p.promo->pickedPromoText();
    }
}

TEST(CrossPromoFeed, APickWithoutAnEntryKeepsThePreviousPromotion) {
    ServedFolder site;
    site.write("thumb.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png"));
    ASSERT_TRUE(site.running()) << site.failure();
    // The count promises three entries but id 1 is absent, so the first pick has nothing to find.
    site.write(feedPath, feed({"3"}, {game("2", "B", site), game("3", "C", site)}));
    PromoRun p(site);
    // Pick 1 has no entry: the run still completes, and there is nothing to show.
    ASSERT_TRUE(p.run.until([&] { return p.promo->ready(); }));
    EXPECT_EQ(p.promo->currentPick(), 1);
    EXPECT_EQ(p.promo->picture(), nullptr);
    p.run.lines();
    p.promo->showTovikAds();
    // Being ready means only that the run came to its end. Without a picture, showing still has to
    // refuse, and with exactly this one line.
    EXPECT_EQ(p.run.lines(), std::vector<std::string>{"no ads available"});
    EXPECT_FALSE(p.promo->canvas()->enabled());

    // Moves the rotation on although nothing was on screen to close.
    p.promo->closePromoGame();
    ASSERT_TRUE(p.waitPick("B"));
    // Kept to compare identity later: the same request must still be in place, not a second
    // download of the same address.
    const WebRequest* pictureOfB = p.promo->picture();
    // Entry 3 leaves the document: pick 3 finds nothing and B stays prepared.
    site.write(feedPath, feed({"3"}, {game("2", "B2", site)}));
    p.promo->closePromoGame();
    // The text cannot be waited for here, since it is meant to stay the same; the pick number is
    // the visible sign that the new feed was read.
    ASSERT_TRUE(p.run.until([&] { return p.promo->currentPick() == 3; }));
    p.run.frame();
    // Still B and not B2: entry 2 has a new text in this document, but pick 3 does not look at it.
    EXPECT_EQ(p.promo->pickedPromoText(), "B");
    EXPECT_EQ(p.promo->picture(), pictureOfB);
    p.promo->showTovikAds();
    EXPECT_TRUE(p.promo->canvas()->enabled());
    auto* image = p.run.ctx->findByPath("TovikCrossPromo/Promo/_promo512")->getComponent<RawImage>();
    ASSERT_NE(image->texture, nullptr);
    // The picture on screen is the very texture of the kept download, so showing it needed no new
    // one.
    EXPECT_EQ(image->texture.get(), pictureOfB->texture());
}

// Replacing the picture download lets go of the previous one, so that its
// transfer ends: entries that share an id, or a later pick, leave one
// download running, however slow the earlier ones are.
TEST(CrossPromoFeed, ALaterPictureDownloadDropsTheEarlierOne) {
    // Four seconds, far longer than the feed and the fast picture need, so the slow download is
    // still under way when the next pick is made.
    ServedFolder slowPictures({"--delay-ms", "4000"});
    slowPictures.write("slow.png", "slow");
    ServedFolder site;
    site.write("thumb.png", "fast");
    ASSERT_TRUE(site.running() && slowPictures.running());
    Entry slow{"1", "Slow", slowPictures.url("/slow.png"), "https://play.google.com/store/apps/details?id=com.slow"};
    // Shares the id with slow, so both match pick 1. The later one in the document replaces the
    // earlier, text and download alike.
    Entry twin = slow;
    twin.text = "Twin";
    site.write(feedPath, feed({"2"}, {slow, twin, game("2", "Fast", site)}));
    PromoRun p(site);
    // waitPick would wait for the slow picture to finish, and the test needs it unfinished.
    ASSERT_TRUE(p.run.until([&] { return p.promo->pickedPromoText() == "Twin"; }));
    // A weak pointer watches the request without keeping it alive; a shared one held here would
    // itself prevent the release being tested.
    std::weak_ptr<const WebRequest> first = p.promo->pictureRequest();
    // Without this the last check could pass because there had never been a request.
    ASSERT_FALSE(first.expired());
    p.promo->closePromoGame();
    ASSERT_TRUE(p.waitPick("Fast"));
    // Expired means that no owner is left anywhere, so the request object is gone and not merely
    // replaced in the promotion.
    EXPECT_TRUE(first.expired()) << "the slow download of the previous pick is still held";
}

TEST(CrossPromoFeed, OnlyThisAppInTheRotationFetchesAgainAndAgain) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    // With a length of 1 every pick is entry 1, and that is this app, so each run starts another.
    site.write(feedPath, feed({"1"}, {game("1", "Me", site, "com.groundwork.construction")}));
    PromoRun p(site);
    // Counts over the whole log instead of taking lines, so that matches from earlier frames still
    // add up to the three waited for.
    auto selfMatches = [&] {
        auto l = p.run.log.lines();
        return std::count_if(l.begin(), l.end(), [](auto& x) { return x.text == "name matched intersitial"; });
    };
    ASSERT_TRUE(p.run.until([&] { return selfMatches() >= 3; }));
    EXPECT_TRUE(p.promo->ready()) << "each interrupted run still completes";
    EXPECT_EQ(p.promo->picture(), nullptr);
    // The text is stored before the link is compared, so it remains although the match keeps a
    // picture from being requested.
    EXPECT_EQ(p.promo->pickedPromoText(), "Me");

    // With no application identifier nothing counts as this app: an empty
    // text is part of every link, and every pick would fetch again forever.
    PromoRun unnamed(site, [](TovikSettings& s) { s.bundleId = ""; });
    // The entry is the same as above, but now it is kept as an ordinary pick and its picture is
    // requested. The site has no thumb.png; a failed download is enough for this wait.
    ASSERT_TRUE(unnamed.waitPick("Me"));
    EXPECT_THAT(unnamed.run.lines(), ::testing::Not(Contains("name matched intersitial")));
}

// Runs against the sample site as it is kept in the content folder, so a change to its feed or
// pictures has to be matched by the names listed here.
TEST(CrossPromoFeed, TheSampleSiteRotationSkipsThisApp) {
    StudioServerProcess server(GW_SOURCE_DIR "/content/studio-web");
    ASSERT_TRUE(server.running()) << server.failure();
    PromoRun p(server.baseUrl(), {});
    for (const char* expected :
         {"Tower Crane Builder", "Bulldozer Rush", "Excavator Simulator", "City Builder 3D", "Tower Crane Builder"}) {
        ASSERT_TRUE(p.waitPick(expected)) << "wanted " << expected << ", have " << p.promo->pickedPromoText();
        // Every picture of the sample has to load without an error, which waitPick alone does not
        // guarantee.
        EXPECT_EQ(p.promo->picture()->error(), "");
        p.promo->closePromoGame();
    }
    EXPECT_THAT(p.run.lines(), Contains("name matched intersitial"));
}

// What a strict reading allows must still read: references, sections of
// character data, comments, instructions, a document type and text beyond
// ASCII.
TEST(CrossPromoFeed, AWellFormedFeedReadsWithReferencesAndCharacterData) {
    ServedFolder site;
    site.write("thumb.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png"));
    ASSERT_TRUE(site.running()) << site.failure();
    // Written out by hand because feed() cannot produce these parts. It opens with the three bytes
    // of a UTF-8 byte order mark, ahead of the declaration, and the reader has to accept that.
    site.write(feedPath,
               "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE games>\n<!-- feed -->\n"
               "<?studio build=\"7\"?>\n<games>\n  <!-- one game -->\n  <count id=\"1\"/>\n"
               "  <game id='1'><promoText>Tom &amp; Jerry &#x263A;&#9731; <![CDATA[<b>&amp;]]> Büro</promoText>"
               "<thumbURL>" +
                   site.url("/thumb.png") +
                   "</thumbURL><Link>https://x.test/?id=com.other&amp;hl=de</Link></game>\n</games>\n");
    PromoRun p(site);
    // References are resolved, whether hexadecimal or decimal: 9731 is 2603 in hexadecimal. Inside
    // the character data section nothing is, so "&amp;" stays as five characters there while the
    // one before Jerry becomes a single '&'.
    ASSERT_TRUE(p.waitPick("Tom & Jerry \u263A\u2603 <b>&amp; B\u00fcro")) << p.promo->pickedPromoText();
    EXPECT_EQ(p.promo->pickedLink(), "https://x.test/?id=com.other&hl=de");
    EXPECT_TRUE(p.run.errors().empty()) << ::testing::PrintToString(p.run.errors());
}

// The rule for the ids of count and game elements: an optional sign and decimal digits, with white
// space allowed around them, from -32768 to 32767. Anything left over, such as ".0" or a second
// number, refuses the whole text.
TEST(CrossPromoFeed, FeedIdsReadAs16BitIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    for (const Case& c :
         {Case{"2", true, 2}, Case{" 2\t", true, 2}, Case{"-32768", true, -32768}, Case{"+32767", true, 32767},
          Case{"32768", false, 0}, Case{"2.0", false, 0}, Case{"two", false, 0}, Case{"", false, 0},
          Case{"+", false, 0}, Case{"1 2", false, 0}, Case{"99999999999999999999", false, 0}}) {
        int v = 0;
        EXPECT_EQ(PromoFeedReader::parseFeedId(c.text, v), c.ok) << c.text;
        // The value is compared only for accepted texts; what a refused one leaves in v is not
        // part of the test.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace gw::test
