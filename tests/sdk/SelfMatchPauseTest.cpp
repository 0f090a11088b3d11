// A feed whose every pick is this app, served on the loopback and its
// requests counted: the interstitial and the icon fetch it again, but after a
// whole round of self-matches they wait, longer each round up to the cap; a
// pick of another game ends the pauses; the ads switch never fetches again.
#include "FeedServer.h"
#include "SdkRun.h"

#include "sdk/promo/PromoIcon2.h"
#include "sdk/promo/TovikServerAds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

std::string entry(const std::string& id, const std::string& app) {
    return "<game id=\"" + id + "\"><promoText>" + app + "</promoText><thumbURL>http://127.0.0.1:9/t.png</thumbURL>" +
           "<Link>https://play.google.com/store/apps/details?id=" + app + "</Link><bundleId>" + app +
           "</bundleId><adsEnabled>false</adsEnabled></game>";
}
const std::string me = "com.groundwork.construction";

struct Reader {
    const char* name;
    std::string feedPath;
    std::string pauseLine; // the start of the line a pause writes
    std::function<PromoFeedReader*(SdkRun&)> make;
    std::function<void(PromoFeedReader*)> fetchAgain; // what a player does that fetches anew
};

const std::vector<Reader> readers = {
    {"interstitial", "/varuzurudivize/ts_android_interstitial.xml", "Tovik Interstitial: ",
     [](SdkRun& run) -> PromoFeedReader* {
         return buildCrossPromo(*run.ctx, nullptr)->child(0)->getComponent<CrossPromo>();
     },
     [](PromoFeedReader* r) { static_cast<CrossPromo*>(r)->closePromoGame(); }},
    {"icon", "/varuzurudivize/ts_android_icon2.xml", "Tovik icon: ",
     [](SdkRun& run) -> PromoFeedReader* {
         GameObject* o = run.ctx->attach(run.ctx->newObject("Icon"), nullptr, run.scene);
         o->addComponent<CanvasGroup>();
         auto* image = run.ctx->attach(run.ctx->newObject("Picture"), o, nullptr)->addComponent<RawImage>();
         o->SetActive(false);
         auto* icon = o->addComponent<PromoIcon2>();
         icon->promoImage = image;
         o->SetActive(true);
         return icon;
     },
     [](PromoFeedReader* r) { static_cast<PromoIcon2*>(r)->goPromoGame(); }},
};

struct PauseRun {
    FeedServer& server;
    const Reader& reader;
    SdkRun run;
    PromoFeedReader* promo;

    static TovikSettings settingsFor(FeedServer& s) {
        TovikSettings t = testSettings();
        t.studioUrl = s.url();
        return t;
    }
    PauseRun(FeedServer& s, const Reader& r) : server(s), reader(r), run(settingsFor(s)), promo(r.make(run)) {}

    int requests() { return server.requests(reader.feedPath); }
    // Frames of 0.5 s unscaled until the reader waits out a pause.
    bool untilPaused() {
        return run.until([&] { return promo->pausedAfterSelfMatches(); });
    }
    // Advances `seconds` of unscaled time in frames of 0.5 s.
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) run.frame(0.5);
    }
    // Waits in real time for the server to have seen `count` requests.
    bool untilRequests(int count) {
        return run.until([&] { return requests() >= count; });
    }
};

TEST(SelfMatchPause, ARoundOfOnlyThisAppWaitsLongerEachRoundUpToTheCap) {
    struct Case {
        const char* name;
        std::string feed;
        int round; // fetches in one round of self-matches
    };
    const std::vector<Case> cases = {
        {"only entry", "<games><count id=\"1\"/>" + entry("1", me) + "</games>", 1},
        {"two entries, both this app",
         "<games><count id=\"2\"/>" + entry("1", me) + entry("2", me + ".hd") + "</games>", 2},
        {"forty entries, all this app: rounds of sixteen",
         [] {
             std::string x = "<games><count id=\"40\"/>";
             for (int i = 1; i <= 40; ++i) x += entry(std::to_string(i), me);
             return x + "</games>";
         }(),
         16},
        {"no count: three picks", "<games>" + entry("1", me) + entry("2", me) + entry("3", me) + "</games>", 3},
    };
    for (const Reader& reader : readers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            FeedServer server;
            server.set(reader.feedPath, c.feed);
            PauseRun p(server, reader);
            int seen = 0;
            for (double pause : {2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
                ASSERT_TRUE(p.untilPaused());
                seen += c.round;
                ASSERT_EQ(p.requests(), seen) << "one round, then the pause";
                auto lines = p.run.lines();
                char text[32];
                std::snprintf(text, sizeof text, "%g", pause);
                EXPECT_THAT(lines, Contains(reader.pauseLine +
                                            "every entry the feed offers in turn is this app; fetching it again in " +
                                            text + " s"));
                p.advance(pause - 0.5);
                EXPECT_EQ(p.requests(), seen) << "nothing is fetched during the pause of " << pause << " s";
                p.advance(1);
                ASSERT_TRUE(p.untilRequests(seen + 1));
            }
        }
    }
}

TEST(SelfMatchPause, AnotherGameEndsThePausesAndAPlayerFetchReplacesAWaitingOne) {
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        FeedServer server;
        const std::string onlyMe = "<games><count id=\"1\"/>" + entry("1", me) + "</games>";
        server.set(reader.feedPath, onlyMe);
        PauseRun p(server, reader);
        ASSERT_TRUE(p.untilPaused());
        p.advance(2);
        ASSERT_TRUE(p.untilRequests(2));
        ASSERT_TRUE(p.untilPaused()); // now 4 s
        // A player's fetch during the pause goes at once and takes the
        // waiting fetch's place: no second request when the pause runs out.
        reader.fetchAgain(p.promo);
        EXPECT_FALSE(p.promo->pausedAfterSelfMatches());
        ASSERT_TRUE(p.untilRequests(3));
        ASSERT_TRUE(p.untilPaused()); // the third round: 8 s
        p.advance(4.5);
        EXPECT_EQ(p.requests(), 3);

        // The studio adds another game: the next fetch picks it, and a later
        // round of only this app starts again at the first pause.
        server.set(reader.feedPath, "<games><count id=\"1\"/>" + entry("1", "com.groundwork.crane") + "</games>");
        p.advance(4);
        ASSERT_TRUE(p.untilRequests(4));
        ASSERT_TRUE(p.run.until([&] { return p.promo->pickedLink().find("crane") != std::string::npos; }));
        EXPECT_FALSE(p.promo->pausedAfterSelfMatches());
        p.run.lines();
        server.set(reader.feedPath, onlyMe);
        reader.fetchAgain(p.promo);
        ASSERT_TRUE(p.untilPaused());
        EXPECT_THAT(p.run.lines(), Contains(::testing::EndsWith("fetching it again in 2 s")));
    }
}

TEST(SelfMatchPause, TwoFetchesInFlightTogetherKeepOneScheduleOfPauses) {
    // A player's fetch while the first one still waits for its document: both
    // meet this app, but the series goes on as one, pause after pause.
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        FeedServer server;
        server.set(reader.feedPath, "<games><count id=\"1\"/>" + entry("1", me) + "</games>");
        PauseRun p(server, reader);
        p.run.frame(0.01); // the first frame starts the first fetch
        reader.fetchAgain(p.promo);
        ASSERT_TRUE(p.untilRequests(2));
        ASSERT_TRUE(p.run.until([&] { return !p.promo->fetching() && p.promo->pausedAfterSelfMatches(); }));
        int seen = 2;
        for (double pause : {2.0, 4.0, 8.0}) {
            auto lines = p.run.lines();
            char text[64];
            std::snprintf(text, sizeof text, "fetching it again in %g s", pause);
            EXPECT_THAT(lines, Contains(::testing::EndsWith(text)));
            EXPECT_THAT(lines, Not(Contains(::testing::EndsWith(std::string("again in ") +
                                                                (pause == 2   ? "4"
                                                                 : pause == 4 ? "8"
                                                                              : "16") +
                                                                " s"))))
                << "one pause a round";
            p.advance(pause - 0.5);
            EXPECT_EQ(p.requests(), seen) << "nothing is fetched during the pause of " << pause << " s";
            p.advance(1);
            ASSERT_TRUE(p.untilRequests(++seen)) << "the fetch after the pause of " << pause << " s";
            ASSERT_TRUE(p.untilPaused());
        }
    }
}

TEST(SelfMatchPause, AnotherGamePickedBeforeAFormatErrorEndsTheSeriesToo) {
    // This app first, another game second, then an element with a bad id: the
    // pass that picks the other game ends at the bad element, yet the feed
    // does offer a game, so meeting this app again fetches at once.
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        FeedServer server;
        server.set(reader.feedPath, "<games><count id=\"2\"/>" + entry("1", me) + entry("2", "com.groundwork.crane") +
                                        "<game id=\"x\"/></games>");
        PauseRun p(server, reader);
        ASSERT_TRUE(p.untilRequests(2));
        ASSERT_TRUE(p.run.until([&] { return !p.promo->fetching() && p.promo->currentPick() == 2; }));
        reader.fetchAgain(p.promo); // picks this app, then fetches again
        ASSERT_TRUE(p.untilRequests(4));
        ASSERT_TRUE(p.run.until([&] { return !p.promo->fetching() && p.promo->currentPick() == 2; }));
        EXPECT_FALSE(p.promo->pausedAfterSelfMatches());
        EXPECT_THAT(p.run.lines(), Not(Contains(::testing::HasSubstr("fetching it again in"))));
    }
}

TEST(SelfMatchPause, TheAdsSwitchFetchesOnceEvenWhenThisAppMatches) {
    FeedServer server;
    const std::string path = "/varuzurudivize/ts_ios_ads_settings.xml";
    server.set(path, "<games><count id=\"1\"/>" + entry("1", me) + "</games>");
    TovikSettings s = testSettings();
    s.studioUrl = server.url();
    SdkRun run(s);
    GameObject* o = run.ctx->attach(run.ctx->newObject("ServerAds"), nullptr, run.scene);
    auto* ads = o->addComponent<TovikServerAds>();
    ads->adsEnabling = true;
    ASSERT_TRUE(run.until([&] { return !ads->adsEnabling; }));
    run.run(120, 0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.frame();
    EXPECT_EQ(server.requests(path), 1);
}

TEST(SelfMatchPause, PausesDoubleFromTwoSecondsUpToAMinute) {
    struct Case {
        int rounds;
        double pause;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 4}, Case{5, 32}, Case{6, 60}, Case{7, 60}, Case{100000, 60}})
        EXPECT_EQ(PromoFeedReader::selfMatchPause(c.rounds), c.pause) << c.rounds;
}

} // namespace
} // namespace gw::test
