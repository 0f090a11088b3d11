// The feed check against the readers it speaks for, each run over a served
// feed: the interstitial and the icon pick what checkFeed says they pick,
// fetch after fetch, and the icon's accept opens what the check says it
// opens; the ads switch ends with the check's verdict.
#include "sdk/devtools/FeedCheck.h"
#include "SdkRun.h"
#include "ServedFolder.h"

#include "sdk/promo/PromoIcon2.h"
#include "sdk/promo/TovikServerAds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace gw::test {
namespace {

TEST(FeedCheck, TheInterstitialPlaysTheRotationTheCheckPrints) {
    // This app second, two entries for the third pick, none for the fourth.
    const std::string app = testSettings().bundleId;
    // The id and title vary per entry, while the thumbnail is the same for all: this test compares
    // promo texts and never asserts that a picture arrived.
    auto entry = [](const std::string& id, const std::string& title, const std::string& link) {
        return "<game id=\"" + id + "\"><promoText>" + title + "</promoText><thumbURL>http://127.0.0.1:9/t.png" +
               "</thumbURL><Link>" + link + "</Link></game>";
    };
    // The declared count is 4 but the ids are 1, 2, 3, 3, so the feed holds both a duplicate id
    // and a pick that no entry answers.
    const std::string feed = "<games><count id=\"4\"/>" + entry("1", "A", "https://a.example/") +
                             entry("2", "Me", "market://details?id=" + app) + entry("3", "C", "https://c.example/") +
                             entry("3", "C2", "https://c2.example/") + "</games>";
    FeedCheckOptions options;
    options.bundleId = app;
    FeedCheckResult check = checkFeed(feed, options);
    ASSERT_TRUE(check.accepted());

    // What the reader holds after each pick of one round, by the check.
    std::vector<std::string> held;
    // Kept beside held because the two behave differently on an empty pick: the text carries over
    // from the pick before, the self-match flag starts again at false.
    std::vector<bool> selfMatch;
    std::string last;
    // Traced: pick 1 gives A, pick 2 gives Me and sets the flag, pick 3 has two entries and back()
    // takes C2, pick 4 finds none and leaves C2 in place.
    for (int pick = 1; pick <= check.countAds; ++pick) {
        bool self = false;
        for (const FeedPick& p : check.rotation)
            if (p.pick == pick && !p.entries.empty()) {
                last = p.entries.back().promoText;
                self = p.entries.back().thisApp;
            }
        held.push_back(last);
        selfMatch.push_back(self);
    }
    // The expected titles are spelled out once, so the check is pinned to known values before the
    // reader is compared with it.
    ASSERT_EQ(held, (std::vector<std::string>{"A", "Me", "C2", "C2"}));

    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    // The feed has to be in place before the promo is built, since the picks below come from
    // fetching it.
    site.write("varuzurudivize/ts_android_interstitial.xml", feed);
    TovikSettings s = testSettings();
    s.studioUrl = site.url("");
    SdkRun run(s);
    CrossPromo* promo = buildCrossPromo(*run.ctx, nullptr)->child(0)->getComponent<CrossPromo>();
    for (int pick = 1; pick <= check.countAds; ++pick) {
        // A self-match fetches again by itself; the others move on when closed.
        if (selfMatch[pick - 1]) continue;
        // Waiting on the pick number also covers the self-match: after pick 1 is closed the loop
        // skips 2 and waits here for 3. Picks count from 1, the vectors from 0, hence pick - 1.
        ASSERT_TRUE(run.until([&] { return promo->currentPick() == pick; })) << "pick " << pick;
        // The result is deliberately not asserted; the wait only gives the pick time to settle,
        // and the text comparison below decides.
        run.until([&] { return promo->ready(); });
        EXPECT_EQ(promo->pickedPromoText(), held[pick - 1]) << "pick " << pick;
        promo->closePromoGame();
    }
    // Closing pick 4, the last one the count allows, has to wrap around to the first.
    ASSERT_TRUE(run.until([&] { return promo->currentPick() == 1; })) << "then 1 again";
}

TEST(FeedCheck, TheIconPicksAndOpensWhatTheCheckPrints) {
    // Store links of each kind, this app second, two entries for the third
    // pick, none for the fourth, and a link the opener refuses.
    const std::string app = testSettings().bundleId;
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    // A real picture is served here, because the loop below waits for the icon to be shown.
    std::ifstream png(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png", std::ios::binary);
    std::ostringstream picture;
    picture << png.rdbuf();
    site.write("t.png", picture.str());
    auto entry = [&](const std::string& id, const std::string& title, const std::string& link) {
        return "<game id=\"" + id + "\"><promoText>" + title + "</promoText><thumbURL>" + site.url("/t.png") +
               "</thumbURL><Link>" + link + "</Link></game>";
    };
    // The ids run 1, 2, 3, 3, 5, 6 under a count of 6, which leaves pick 4 empty. The ampersand in
    // E's link is escaped as XML requires, so the parsed link contains a plain one.
    const std::string feed =
        "<games><count id=\"6\"/>" + entry("1", "A", "market://details?id=com.a") +
        entry("2", "Me", "https://play.google.com/store/apps/details?id=" + app) +
        entry("3", "C", "amzn://apps/android?p=com.c") + entry("3", "C2", "itms-apps://apps.apple.com/app/id123456") +
        entry("5", "E", "market://details?id=com.e&amp;x=1") + entry("6", "F", "https://f.example/") + "</games>";
    // Both names get the same text, so results can differ between platforms only through the
    // platform setting.
    site.write("varuzurudivize/ts_android_icon2.xml", feed);
    site.write("varuzurudivize/ts_ios_icon2.xml", feed);

    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other}) {
        SCOPED_TRACE(platformName(platform));
        FeedCheckOptions options;
        options.bundleId = app;
        options.platform = platform;
        FeedCheckResult check = checkFeed(feed, options);
        // The streamed message is evaluated only when the assertion fails, so front() is not
        // reached on an accepted feed, whose error list may be empty.
        ASSERT_TRUE(check.accepted()) << check.errors.front().what;

        TovikSettings s = testSettings();
        s.studioUrl = site.url("");
        s.platform = platform;
        SdkRun run(s);
        auto o = run.ctx->newObject("Icon");
        // The object stays inactive until its components and promoImage are set, so activation
        // finds the icon fully wired. After the move below, only the raw pointer from attach may
        // be used.
        o->SetActive(false);
        GameObject* object = run.ctx->attach(std::move(o), nullptr, run.scene);
        object->addComponent<CanvasGroup>();
        auto* icon = object->addComponent<PromoIcon2>();
        icon->promoImage = run.ctx->attach(run.ctx->newObject("Picture"), object, nullptr)->addComponent<RawImage>();
        object->SetActive(true);

        // Points into check.rotation, so it must not outlive check. It lives outside the pick loop
        // because a pick without an entry keeps the former one: at pick 4 the tap is still
        // expected to act on C2.
        const FeedPickedEntry* held = nullptr;
        for (int pick = 1; pick <= check.countAds; ++pick) {
            SCOPED_TRACE("pick " + std::to_string(pick));
            // Stays null when the rotation has no row for this pick; a row with no entries is
            // treated the same way below.
            const FeedPick* p = nullptr;
            for (const FeedPick& r : check.rotation)
                if (r.pick == pick) p = &r;
            // A self-match fetches again by itself: the icon shows the next pick.
            if (p && !p->entries.empty() && p->entries.back().thisApp) continue;
            // The number alone is not enough: the fetch must also have ended before the text and
            // the shown state are compared.
            ASSERT_TRUE(run.until([&] { return icon->currentPick() == pick && !icon->fetching(); }));
            if (p && !p->entries.empty()) {
                held = &p->entries.back();
                ASSERT_TRUE(run.until([&] { return icon->shown(); }));
                EXPECT_EQ(icon->pickedPromoText(), held->promoText);
            } else {
                // A pick without an entry: nothing new, the icon stays hidden.
                run.run(0.5);
                EXPECT_FALSE(icon->shown());
            }
            // Empties the log so that the errors collected after the tap belong to the tap alone.
            run.log.take();
            // The tap is also what moves the loop on, as nothing else here asks for the next pick.
            icon->goPromoGame();
            std::vector<std::string> opened = run.ctx->app().takeOpenedUrls();
            std::vector<std::string> errors;
            for (const LogLine& l : run.log.take())
                if (l.error) errors.push_back(l.text);
            // Holds from pick 1 on, which has an entry, and guards the dereferences below.
            ASSERT_NE(held, nullptr);
            // A tap has exactly one outcome: one opened URL and no error, or one error line with
            // the check's refusal and nothing opened.
            if (held->refusal.empty()) {
                EXPECT_EQ(opened, std::vector<std::string>{held->opens});
                EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            } else {
                EXPECT_TRUE(opened.empty());
                EXPECT_EQ(errors, std::vector<std::string>{held->refusal});
            }
        }
        ASSERT_TRUE(run.until([&] { return icon->currentPick() == 1 && icon->shown(); })) << "then 1 again";
    }
}

TEST(FeedCheck, TheAdsSwitchEndsWithTheCheckVerdict) {
    const std::string me = testSettings().bundleId;
    // The ads value is passed as text rather than a bool so that spellings such as "False" can be
    // fed in.
    auto app = [](const std::string& id, const std::string& bundle, const std::string& ads) {
        return "<game id=\"" + id + "\"><bundleId>" + bundle + "</bundleId><adsEnabled>" + ads + "</adsEnabled></game>";
    };
    std::ifstream sample(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/ts_ios_ads_settings.xml", std::ios::binary);
    std::ostringstream sampleText;
    sampleText << sample.rdbuf();
    // No verdicts are listed here: each feed's expectation comes from checkFeed, so the test
    // proves agreement between the two. The cases vary the position, order and number of matches,
    // a bundle id that merely begins with ours, a malformed id ahead of the match, and missing
    // fields.
    const std::vector<std::string> feeds = {
        sampleText.str(),
        "<games><count id=\"3\"/>" + app("1", "com.a", "true") + app("2", me, "false") + app("3", "com.c", "true") +
            "</games>",
        "<games><count id=\"2\"/>" + app("1", me, "false") + app("2", me, "true") + "</games>",
        "<games><count id=\"2\"/>" + app("2", me, "false") + app("1", me, "false") + "</games>",
        "<games><count id=\"2\"/>" + app("1", "com.a", "false") + app("2", "com.b", "false") + "</games>",
        "<games><count id=\"1\"/>" + app("1", me + ".hd", "false") + "</games>",
        "<games><count id=\"1\"/>" + app("1", me, "False") + "</games>",
        "<games><count id=\"3\"/>" + app("1", "com.a", "true") + "<game id=\"2x\"/>" + app("3", me, "false") +
            "</games>",
        "<games><count id=\"1\"/><game id=\"1\"><bundleId>" + me + "</bundleId></game></games>",
        // Entries of both kinds: the check runs the rotation and the scan.
        "<games><count id=\"2\"/><game id=\"1\"><promoText>A</promoText><thumbURL>http://127.0.0.1:9/a.png"
        "</thumbURL><Link>https://a.example/</Link><bundleId>com.a</bundleId><adsEnabled>true</adsEnabled></game>" +
            app("2", me, "false") + "</games>",
        "<games/>",
    };
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    for (const std::string& feed : feeds) {
        SCOPED_TRACE(feed);
        FeedCheckOptions options;
        options.bundleId = me;
        FeedCheckResult check = checkFeed(feed, options);
        // One matching step is enough; the log below must then hold a single match line, however
        // many entries name the bundle.
        const bool matched =
            std::any_of(check.scan.begin(), check.scan.end(), [](const FeedScanStep& s) { return s.thisApp; });

        site.write("varuzurudivize/ts_ios_ads_settings.xml", feed);
        TovikSettings s = testSettings();
        s.studioUrl = site.url("");
        SdkRun run(s);
        auto o = run.ctx->newObject("ServerAds");
        o->SetActive(false);
        GameObject* object = run.ctx->attach(std::move(o), nullptr, run.scene);
        // Traced: an Enabled verdict starts from false and must end true, Disabled starts from
        // true and must end false, and any other verdict starts from true and must stay there.
        auto* ads = object->addComponent<TovikServerAds>();
        // A scene value the verdict would change, so "unchanged" shows.
        const bool sceneValue = check.ads != AdsVerdict::Enabled;
        ads->adsEnabling = sceneValue;
        object->SetActive(true);
        // One frame runs first so the fetch can begin; otherwise the wait below could find
        // fetching() false before anything had started.
        run.frame();
        ASSERT_TRUE(run.until([&] { return !ads->fetching(); }));
        EXPECT_EQ(ads->adsEnabling, check.ads == AdsVerdict::Enabled    ? true
                                    : check.ads == AdsVerdict::Disabled ? false
                                                                        : sceneValue);
        // The scan's format errors are the switch's error lines.
        const std::vector<std::string> errors = run.errors();
        // Only the presence of errors is compared with scanEnded, not their number or wording.
        EXPECT_EQ(!errors.empty(), check.scanEnded) << ::testing::PrintToString(errors);
        auto lines = run.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Bundle Identifier matched"), matched ? 1 : 0);
    }
}

} // namespace
} // namespace gw::test
