// The promotion icon against a real loopback server: its fixed feeds, its
// rotation (this app skipped, its counter its own), showing once the picture
// is there, pressing it, the later picture download winning, pictures that do
// not decode, and feeds that are bad, huge or never end.
#include "FeedServer.h"
#include "SdkRun.h"
#include "ServedFolder.h"

#include "platform/ui/UiPointer.h"
#include "sdk/promo/PromoIcon2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Relative to the served root with no leading slash, as ServedFolder::write takes it; tests on
// FeedServer put "/" in front. It is the Android feed, which matches IconRun's default platform.
const std::string iconFeed = "varuzurudivize/ts_android_icon2.xml";

// Binary mode keeps picture bytes free of newline translation. A path that cannot be opened gives
// an empty string and no failure here, so a wrong path shows up later as a picture that does not
// decode.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Read during static initialisation, before any test body runs. GW_SOURCE_DIR has to be a string
// literal, since the path is formed by joining adjacent literals.
const std::string crane = readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png");

// Tests fill this by position, so the order id, text, thumb, link matters. The id is kept as text
// and may repeat, which the test of two entries with one id relies on.
struct Entry {
    std::string id, text, thumb, link;
};

// Writes the counts first, then the entries in the order given. Values go in unescaped, so an
// ampersand or angle bracket in a text or link would break the XML. For example, counts {"3"}
// gives one count element with id 3.
std::string feed(const std::vector<std::string>& counts, const std::vector<Entry>& entries) {
    std::string x = "<?xml version=\"1.0\"?>\n<games>\n";
    for (auto& c : counts) x += "  <count id=\"" + c + "\"/>\n";
    for (auto& e : entries)
        x += "  <game id=\"" + e.id + "\"><promoText>" + e.text + "</promoText><thumbURL>" + e.thumb +
             "</thumbURL><Link>" + e.link + "</Link></game>\n";
    return x + "</games>\n";
}

// The app id at the end is what separates this app from the others: entries linking to
// com.groundwork.construction are expected to be skipped.
std::string storeLink(const std::string& app) { return "https://play.google.com/store/apps/details?id=" + app; }

// A canvas holding "PromoIcon" (CanvasGroup, Button bound to goPromoGame,
// PromoIcon2) with its raw image child "Picture", as a menu carries it.
PromoIcon2* buildIcon(Context& ctx, Scene* scene) {
    GameObject* canvas = ctx.attach(ctx.newObject("Canvas"), nullptr, scene);
    canvas->addComponent<Canvas>();
    auto o = ctx.newObject("PromoIcon");
    // Kept inactive until promoImage and the press binding are set, so the icon does not go live
    // half wired; the SetActive(true) at the end starts it.
    o->SetActive(false);
    // The object is moved into its parent here, so the rest of the function works through the
    // returned pointer and not through o.
    GameObject* icon = ctx.attach(std::move(o), canvas, nullptr);
    icon->addComponent<CanvasGroup>();
    auto* button = icon->addComponent<Button>();
    auto* promo = icon->addComponent<PromoIcon2>();
    promo->promoImage = ctx.attach(ctx.newObject("Picture"), icon, nullptr)->addComponent<RawImage>();
    button->onClick.context = &ctx;
    // The press is bound by component and method name, so renaming goPromoGame means changing this
    // string as well; the compiler will not catch a mismatch.
    button->onClick.entries.push_back({icon, "PromoIcon2.goPromoGame", Arg::none()});
    icon->SetActive(true);
    return promo;
}

// One app run with one icon in it. run is declared before icon because the icon is built from
// run's context and scene; icon is a plain pointer into that scene and is dead once its object is
// destroyed.
struct IconRun {
    SdkRun run;
    PromoIcon2* icon = nullptr;

    // Static, because it is called in the constructor's initialiser list to make the settings that
    // run is built from.
    static TovikSettings settingsFor(const std::string& studioUrl, RuntimePlatform platform) {
        TovikSettings s = testSettings();
        s.studioUrl = studioUrl;
        s.platform = platform;
        return s;
    }
    // Builds and activates the icon but runs no frame, so a test can look at the icon's state
    // before anything is downloaded.
    explicit IconRun(const std::string& studioUrl, RuntimePlatform platform = RuntimePlatform::Android)
        : run(settingsFor(studioUrl, platform)) {
        icon = buildIcon(*run.ctx, run.scene);
    }
    Button& button() { return *icon->gameObject().getComponent<Button>(); }
    const Texture* picture() { return icon->promoImage->texture.get(); }
    // Checks the text as well as the visibility, so an icon still showing a different pick does
    // not end the wait.
    bool waitShown(const std::string& text) {
        return run.until([&] { return icon->shown() && icon->pickedPromoText() == text; });
    }
    // Searches the whole log on every poll, so a line written before the call counts too. Pass a
    // part that earlier steps cannot have logged already.
    bool waitLine(const std::string& part) {
        return run.until([&] {
            auto l = run.log.lines();
            return std::any_of(l.begin(), l.end(), [&](auto& x) { return x.text.find(part) != std::string::npos; });
        });
    }
};

TEST(PromoIcon, RotatesOverTheFeedSkippingThisAppAndPressingOpensThePickedGame) {
    ServedFolder site;
    site.write("crane.png", crane);
    ASSERT_TRUE(site.running()) << site.failure();
    // Three entries with a count of 3 and this app in the middle: the picks should go 1, then past
    // 2 to 3, then back to 1.
    site.write(iconFeed, feed({"3"}, {{"1", "Crane", site.url("/crane.png"), storeLink("com.groundwork.crane")},
                                      {"2", "Me", site.url("/crane.png"), storeLink("com.groundwork.construction")},
                                      {"3", "Dozer", site.url("/crane.png"), storeLink("com.groundwork.bulldozer")}}));
    IconRun p(site.url(""));
    // One frame starts the icon, but the feed and then the picture still have to arrive, so it
    // must be hidden at this point.
    p.run.frame();
    EXPECT_FALSE(p.icon->shown());
    EXPECT_FALSE(buttonTakesPress(*p.run.ctx, p.button())) << "a hidden icon takes no press";

    ASSERT_TRUE(p.waitShown("Crane"));
    EXPECT_TRUE(buttonTakesPress(*p.run.ctx, p.button()));
    ASSERT_NE(p.picture(), nullptr);
    EXPECT_EQ(p.picture()->width, 256);
    EXPECT_THAT(p.run.lines(), Contains("starting thumb setting : " + site.url("/crane.png")));

    p.button().press();
    // Taking the links also has to clear them: the check after the second press expects the
    // bulldozer link alone.
    EXPECT_EQ(p.run.ctx->app().takeOpenedUrls(), std::vector<std::string>{storeLink("com.groundwork.crane")});
    EXPECT_FALSE(p.icon->shown()) << "hidden at once";
    ASSERT_TRUE(p.waitShown("Dozer")) << "entry 2 is this app: skipped by a fetch of its own";
    EXPECT_THAT(p.run.lines(), Contains("tovik icon name matched"));
    p.button().press();
    EXPECT_EQ(p.run.ctx->app().takeOpenedUrls(), std::vector<std::string>{storeLink("com.groundwork.bulldozer")});
    // The last pick was entry 3 of 3, so the counter wraps round to entry 1.
    ASSERT_TRUE(p.waitShown("Crane"));

    // A second icon in the run goes on where the first left off; the
    // interstitial keeps a counter of its own and starts at entry 1.
    p.run.ctx->destroy(*p.icon->gameObject().parent());
    // p.icon pointed into the canvas just destroyed, so everything from here on uses second.
    p.run.frame();
    PromoIcon2* second = buildIcon(*p.run.ctx, p.run.scene);
    ASSERT_TRUE(p.run.until([&] { return second->shown(); }));
    // Crane was entry 1, so the counter moves to 2, finds this app and goes on to 3. A counter
    // that restarted with the new icon would show Crane here.
    EXPECT_EQ(second->pickedPromoText(), "Dozer");
    site.write("varuzurudivize/ts_android_interstitial.xml",
               feed({"3"}, {{"1", "Crane", site.url("/crane.png"), storeLink("com.groundwork.crane")}}));
    CrossPromo* interstitial = buildCrossPromo(*p.run.ctx, nullptr)->child(0)->getComponent<CrossPromo>();
    ASSERT_TRUE(p.run.until([&] { return interstitial->ready(); }));
    EXPECT_EQ(interstitial->currentPick(), 1);
    EXPECT_EQ(interstitial->pickedPromoText(), "Crane");
}

TEST(PromoIcon, PressingBeforeAnyPickOpensNothingAndFetchesAgain) {
    FeedServer server;
    // The single entry is this app, so no pick can ever be shown and its thumbnail address needs
    // no file behind it.
    server.set("/" + iconFeed,
               feed({"1"}, {{"1", "Me", server.url("/none.png"), storeLink("com.groundwork.construction")}}));
    IconRun p(server.url());
    p.run.frame();
    // Pressed as an event list or the console would, while nothing is picked.
    p.icon->goPromoGame();
    EXPECT_TRUE(p.run.ctx->app().takeOpenedUrls().empty());
    EXPECT_THAT(p.run.lines(), Contains(HasSubstr("Tovik icon: no other game picked yet")));
    // One request comes from the icon's start and another from the press. This is a lower bound
    // and not an exact count because skipping this app fetches again by itself.
    ASSERT_TRUE(p.run.until([&] { return server.requests("/" + iconFeed) >= 2; }));
    // The only pick is this app: its link is never opened either.
    ASSERT_TRUE(p.waitLine("tovik icon name matched"));
    p.icon->goPromoGame();
    EXPECT_TRUE(p.run.ctx->app().takeOpenedUrls().empty());
}

TEST(PromoIcon, TheFeedIsFixedByPlatform) {
    ServedFolder site;
    site.write("crane.png", crane);
    ASSERT_TRUE(site.running()) << site.failure();
    // Each entry's text names its platform's feed, so the text shown tells which feed was
    // downloaded.
    site.write("varuzurudivize/ts_android_icon2.xml",
               feed({"1"}, {{"1", "Android", site.url("/crane.png"), storeLink("com.a")}}));
    site.write("varuzurudivize/ts_ios_icon2.xml",
               feed({"1"}, {{"1", "iOS", site.url("/crane.png"), "https://apps.apple.com/app/id1"}}));
    struct Case {
        RuntimePlatform platform;
        const char* shown;
    };
    // Other has no feed of its own: it is expected to show the Android entry, in line with the web
    // address below being equal to the Android one.
    for (const Case& c : {Case{RuntimePlatform::Android, "Android"}, Case{RuntimePlatform::IPhonePlayer, "iOS"},
                          Case{RuntimePlatform::Other, "Android"}}) {
        SCOPED_TRACE(c.shown);
        IconRun p(site.url(""), c.platform);
        // No frame has run yet, so the three addresses must be set from the studio URL by the time
        // the icon is activated.
        EXPECT_EQ(p.icon->crossPromoXMLUrlIOS, site.url("/varuzurudivize/ts_ios_icon2.xml"));
        EXPECT_EQ(p.icon->crossPromoXMLUrlAndroid, site.url("/varuzurudivize/ts_android_icon2.xml"));
        EXPECT_EQ(p.icon->crossPromoXMLUrlWeb, site.url("/varuzurudivize/ts_android_icon2.xml"));
        EXPECT_TRUE(p.waitShown(c.shown)) << p.icon->pickedPromoText();
    }
}

// Two entries carry the picked id: the second one's download replaces the
// first's, however much sooner the first would finish.
TEST(PromoIcon, TheLaterPictureDownloadWinsAndTheEarlierIsDropped) {
    // The delay applies to this server's pictures alone; the feed and the fast picture come from
    // site without it.
    ServedFolder slowPictures({"--delay-ms", "1500"});
    slowPictures.write("slow.png", crane);
    ServedFolder site;
    site.write("fast.png", readFile(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/bulldozer.png"));
    ASSERT_TRUE(site.running() && slowPictures.running());
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::string shown;
    };
    // Both entries have id 1 and the count is 1, so both match the pick. The two orders show that
    // position in the feed decides the winner, not download speed.
    const std::vector<Case> cases = {
        {"slow first",
         {{"1", "Slow", slowPictures.url("/slow.png"), storeLink("com.s")},
          {"1", "Fast", site.url("/fast.png"), storeLink("com.f")}},
         site.url("/fast.png")},
        {"fast first",
         {{"1", "Fast", site.url("/fast.png"), storeLink("com.f")},
          {"1", "Slow", slowPictures.url("/slow.png"), storeLink("com.s")}},
         slowPictures.url("/slow.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.write(iconFeed, feed({"1"}, c.entries));
        IconRun p(site.url(""));
        ASSERT_TRUE(p.run.until([&] { return p.icon->shown(); }));
        // The request is held weakly, so this relies on the icon still keeping it alive once the
        // picture is shown.
        ASSERT_EQ(p.icon->pictureRequest().lock()->url(), c.shown);
        // Kept as an address: if a late download replaced the picture, the comparison below would
        // see a different texture.
        const Texture* shown = p.picture();
        // Whatever was running before is gone, and nothing changes the picture later.
        if (c.shown != slowPictures.url("/slow.png")) {
            // The sleep outlasts the slow server's 1500 ms, and the frames after it give a late
            // result the chance to be applied. With the slow picture as winner, the fast one has
            // had its time already, so no wait is needed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1600));
            p.run.run(0.5);
        }
        EXPECT_EQ(p.picture(), shown);
        // The link must come from the same later entry as the picture, or a press would open a
        // game other than the one shown.
        EXPECT_EQ(p.icon->pickedLink(), c.entries[1].link);
    }
}

TEST(PromoIcon, APictureThatDoesNotDecodeLeavesTheIconHidden) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    std::vector<std::string> pictures = {"not-a-picture.png"};
    site.write("not-a-picture.png", "<html>moved</html>");
    // Every corrupt picture of PngSuite (x*.png).
    std::vector<std::filesystem::path> corrupt;
    // rfind with position 0 looks at the first character alone, so this is a test for names
    // starting with x.
    for (const auto& e : std::filesystem::directory_iterator(GW_SOURCE_DIR "/tests/corpora/pngsuite/png"))
        if (e.path().filename().string().rfind('x', 0) == 0) corrupt.push_back(e.path());
    // Directory order is unspecified; sorting makes the cases run in the same order everywhere.
    std::sort(corrupt.begin(), corrupt.end());
    // Without this, an empty or moved corpus would leave just the HTML case and the test would
    // still pass.
    ASSERT_FALSE(corrupt.empty());
    for (const auto& path : corrupt) {
        site.write(path.filename().string(), readFile(path.string()));
        pictures.push_back(path.filename().string());
    }
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture);
        site.write(iconFeed, feed({"1"}, {{"1", "Broken", site.url("/" + picture), storeLink("com.b")}}));
        IconRun p(site.url(""));
        // Waits on the request, since an icon that stays hidden gives nothing else to wait for.
        // The pointer is null until the feed has been read and the download has started.
        ASSERT_TRUE(p.run.until([&] {
            auto r = p.icon->pictureRequest().lock();
            return r && r->isDone();
        }));
        // Gives the icon a frame to act on the finished request before its state is checked.
        p.run.frame();
        EXPECT_FALSE(p.icon->shown());
        EXPECT_EQ(p.picture(), nullptr);
        EXPECT_THAT(p.run.errors(), Contains(HasSubstr("cannot decode image " + site.url("/" + picture))));
    }
}

// A picture whose transfer fails is one line in the icon's words (a picture
// that does not decode is told once too, above), and the icon stays hidden.
TEST(PromoIcon, APictureWhoseTransferFailsIsOneLineInTheIconsWords) {
    // Each pair is path=target. They cover a redirect to a file URL, one that leads back to
    // itself, and one to an address where the connection is expected to fail.
    ServedFolder site({"--redirect", "/local.png=file:///etc/passwd", "--redirect", "/loop.png=/loop.png", "--redirect",
                       "/away.png=http://127.0.0.2:9/x.png"});
    ASSERT_TRUE(site.running()) << site.failure();
    struct Case {
        std::string picture, says;
    } cases[] = {{site.url("/missing.png"), "HTTP 404"},
                 {site.url("/local.png"), "redirected to an unsupported URL"},
                 {site.url("/loop.png"), "too many redirects"},
                 {site.url("/away.png"), "cannot connect to 127.0.0.2:9"},
                 {"ftp://127.0.0.1/x.png", "ftp://127.0.0.1/x.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        site.write(iconFeed, feed({"1"}, {{"1", "Broken", c.picture, storeLink("com.b")}}));
        IconRun p(site.url(""));
        ASSERT_TRUE(p.run.until([&] {
            auto r = p.icon->pictureRequest().lock();
            return r && r->isDone();
        }));
        // Two frames, so that a message repeated on the next frame would be caught by the check
        // for exactly one error.
        p.run.frame();
        p.run.frame();
        EXPECT_FALSE(p.icon->shown());
        auto errors = p.run.errors();
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_THAT(errors[0], ::testing::StartsWith("Tovik icon ERROR: picture: "));
        EXPECT_THAT(errors[0], HasSubstr(c.says));
    }
}

TEST(PromoIcon, BadFeedsEndTheFetchWithALineAndTheIconStaysHidden) {
    FeedServer server;
    const std::string path = "/" + iconFeed;
    // The valid part shared by the cases, so that each bad feed differs from a good one in the
    // point it tests.
    const std::string ok = "<promoText>T</promoText><thumbURL>" + server.url("/t.png") + "</thumbURL>";
    // Grows until it first reaches 1,000,000 bytes. An entry takes more than 80 characters, so the
    // ids stay below 12,000 and, like the count of 30000, fit in 16 bits; size is the one unusual
    // thing about it.
    std::string huge = "<games><count id=\"30000\"/>";
    for (int i = 1; huge.size() < 1000 * 1000; ++i)
        huge += "<game id=\"" + std::to_string(i) + "\">" + ok + "<Link>L</Link></game>";
    huge += "</games>";
    struct Case {
        const char* name;
        std::string body;     // "" for an entry list that never ends
        std::string errorHas; // in an error line
    };
    // The count of -40000 lies below the 16-bit minimum of -32768. The last two cases expect just
    // the common prefix, so they do not fix which message ends the fetch.
    const std::vector<Case> cases = {
        {"game id a word", "<games><count id=\"1\"/><game id=\"one\">" + ok + "<Link>L</Link></game></games>",
         "Tovik icon ERROR: bad feed: game id \"one\" is not a 16-bit integer"},
        {"game without id", "<games><game>" + ok + "<Link>L</Link></game></games>",
         "Tovik icon ERROR: bad feed: game element without an id"},
        {"missing thumbURL", "<games><game id=\"1\"><promoText>T</promoText><Link>L</Link></game></games>",
         "Tovik icon ERROR: bad feed: game element without thumbURL"},
        {"count out of range", "<games><count id=\"-40000\"/></games>", "Tovik icon ERROR: bad feed: count id"},
        {"declared entity",
         "<!DOCTYPE games [<!ENTITY me \"com.groundwork.construction\">]><games><count id=\"1\"/><game id=\"1\">" + ok +
             "<Link>&me;</Link></game></games>",
         "is not XML: a document type that declares an entity"},
        {"entry list that never ends", "", "Tovik icon ERROR: "},
        {"document beyond the download bound", huge + huge, "Tovik icon ERROR: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body.empty())
            server.setEndless(path, "<games><count id=\"2\"/>",
                              "<game id=\"1\">" + ok + "<Link>" + storeLink("com.x") + "</Link></game>\n");
        else
            server.set(path, c.body);
        IconRun p(server.url());
        ASSERT_TRUE(p.waitLine("Tovik icon ERROR: "));
        // Keeps running after the error so that a picture download started late would still be
        // noticed below.
        p.run.run(0.3);
        EXPECT_FALSE(p.icon->shown());
        EXPECT_TRUE(p.icon->pictureRequest().expired()) << "no picture download started";
        auto l = p.run.log.lines();
        auto line =
            std::find_if(l.begin(), l.end(), [](auto& x) { return x.text.rfind("Tovik icon ERROR: ", 0) == 0; });
        EXPECT_THAT(line->text, HasSubstr(c.errorHas));
        // Keeps the log readable: even a feed of two million bytes must not be copied into its
        // error line.
        EXPECT_LT(line->text.size(), 300u);
    }
    // A feed just under the download bound is read whole, in one frame.
    server.set(path, huge);
    // The same document that was refused when doubled is accepted once, which places the bound
    // between about one and two million bytes.
    IconRun p(server.url());
    ASSERT_TRUE(p.waitLine("starting thumb setting : "));
    EXPECT_EQ(p.icon->countAds, 30000);
    EXPECT_TRUE(p.run.errors().empty()) << ::testing::PrintToString(p.run.errors());
}

// A menu panel hidden while the icon waits for its feed or its picture stops
// the icon's routines; shown again, the icon takes up what it was waiting
// for, and a hidden icon never stays so for good.
TEST(PromoIcon, AHiddenPanelCutsNoFetchOrPictureShort) {
    ServedFolder slowFeed({"--delay-ms", "400"});
    ServedFolder site;
    site.write("crane.png", crane);
    ASSERT_TRUE(site.running() && slowFeed.running());
    ServedFolder slowPicture({"--delay-ms", "400"});
    slowPicture.write("crane.png", crane);
    ASSERT_TRUE(slowPicture.running());
    struct Case {
        const char* name;
        // A reference, so both cases can name servers that live for the whole test; the servers
        // must outlive the loop.
        ServedFolder& feedSite;
        std::string thumb;
    };
    for (const Case& c : {Case{"while the feed downloads", slowFeed, site.url("/crane.png")},
                          Case{"while the picture downloads", site, slowPicture.url("/crane.png")}}) {
        SCOPED_TRACE(c.name);
        // Two different entries make a lost pick visible: if hiding the panel cost a turn of the
        // counter, Dozer would come up instead of Crane.
        c.feedSite.write(iconFeed, feed({"2"}, {{"1", "Crane", c.thumb, storeLink("com.groundwork.crane")},
                                                {"2", "Dozer", c.thumb, storeLink("com.groundwork.bulldozer")}}));
        IconRun p(c.feedSite.url(""));
        // The canvas is hidden, not the icon itself, as happens when a menu panel around it
        // closes.
        GameObject* panel = p.icon->gameObject().parent();
        p.run.frame();
        if (std::string(c.name) == "while the picture downloads") {
            // Makes sure the hiding falls within the picture download; without this wait the panel
            // could close while the feed is still being read.
            ASSERT_TRUE(p.run.until([&] { return !p.icon->pictureRequest().expired(); }));
        }
        panel->SetActive(false);
        // Longer than the servers' 400 ms delay, so the transfer has time to finish while the
        // panel is hidden, and the frames after it run with the icon inactive.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        p.run.run(0.5);
        panel->SetActive(true);
        ASSERT_TRUE(p.waitShown("Crane")) << "the first pick, neither lost nor skipped";
        EXPECT_TRUE(p.run.errors().empty()) << ::testing::PrintToString(p.run.errors());
    }
}

TEST(PromoIcon, ARequestErrorLeavesItHiddenUntilPressed) {
    // No server is started: the studio URL points at a loopback port where the connection is
    // expected to fail, so the feed request itself goes wrong, not its contents.
    IconRun p("http://127.0.0.1:9");
    ASSERT_TRUE(p.waitLine("Tovik icon ERROR: "));
    EXPECT_TRUE(p.run.errors().empty()) << "a request error is a plain line";
    EXPECT_THAT(p.run.lines(), Contains(HasSubstr("Tovik icon ERROR: cannot connect")));
    EXPECT_FALSE(p.icon->shown());
}

} // namespace
} // namespace gw::test
