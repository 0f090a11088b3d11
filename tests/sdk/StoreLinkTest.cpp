// Store links of promoted games: which address each link opens on each
// platform, which links are refused, and the interstitial's accept handing a
// store link over as the app runs it.
#include "sdk/promo/StoreLink.h"
#include "SdkRun.h"
#include "ServedFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace gw::test {
namespace {

using Kind = StoreLinkTarget::Kind;

// Runs store links through their two entry points, resolveStoreLink and openStoreLink, and through
// the promo that uses them. The first two tests compare the kind and address resolveStoreLink
// returns for a link, a platform and a set of web bases. The refusal test calls openStoreLink with
// an App and a Log, then reads back which addresses were opened and what was logged. The last test
// takes the whole path: a feed served from a local folder is fetched and parsed by a CrossPromo,
// and accepting the game must leave one address in the app's list.
TEST(StoreLink, EachLinkOpensTheStoreAppOnItsPlatformAndTheWebPageElsewhere) {
    // Three different hosts, so an expected address shows which store's base was used and that it
    // came from this argument.
    const StoreWebBases bases{"https://play.example", "https://amazon.example", "https://apple.example"};
    struct Case {
        std::string link;
        Kind android, ios, other;
        std::string androidUrl, iosUrl, otherUrl;
    };
    const std::string play = "https://play.example/store/apps/details?id=com.x_y.z9";
    const std::string amazon = "https://amazon.example/gp/mas/dl/android?p=com.x";
    // The country and the title of the link are dropped for the web page:
    // /us/app/tower-crane/id123456 becomes /app/id123456, with its query kept.
    const std::string apple = "https://apple.example/app/id123456";
    // The second row has white space around it and a capital in the scheme, and must give the same
    // address as the first. The last two rows come back unchanged with AsGiven, even the
    // javascript one: resolving a link that belongs to no store says nothing about whether it may
    // be opened.
    const Case cases[] = {
        {"market://details?id=com.x_y.z9", Kind::StoreApp, Kind::WebPage, Kind::WebPage,
         "market://details?id=com.x_y.z9", play, play},
        {"  Market://details?id=com.x_y.z9\n", Kind::StoreApp, Kind::WebPage, Kind::WebPage,
         "market://details?id=com.x_y.z9", play, play},
        {"amzn://apps/android?p=com.x", Kind::StoreApp, Kind::WebPage, Kind::WebPage, "amzn://apps/android?p=com.x",
         amazon, amazon},
        {"itms-apps://itunes.apple.com/us/app/tower-crane/id123456?mt=8", Kind::WebPage, Kind::StoreApp, Kind::WebPage,
         apple + "?mt=8", "itms-apps://apps.apple.com/app/id123456?mt=8", apple + "?mt=8"},
        {"https://play.google.com/store/apps/details?id=com.x", Kind::AsGiven, Kind::AsGiven, Kind::AsGiven,
         "https://play.google.com/store/apps/details?id=com.x", "https://play.google.com/store/apps/details?id=com.x",
         "https://play.google.com/store/apps/details?id=com.x"},
        {"javascript:alert(1)", Kind::AsGiven, Kind::AsGiven, Kind::AsGiven, "javascript:alert(1)",
         "javascript:alert(1)", "javascript:alert(1)"},
    };
    for (const Case& c : cases) {
        const std::pair<RuntimePlatform, std::pair<Kind, std::string>> expected[] = {
            {RuntimePlatform::Android, {c.android, c.androidUrl}},
            {RuntimePlatform::IPhonePlayer, {c.ios, c.iosUrl}},
            {RuntimePlatform::Other, {c.other, c.otherUrl}}};
        for (const auto& [platform, want] : expected) {
            StoreLinkTarget t = resolveStoreLink(c.link, platform, bases);
            EXPECT_EQ(t.kind, want.first) << c.link << " on " << platformName(platform);
            EXPECT_EQ(t.url, want.second) << c.link << " on " << platformName(platform);
        }
    }
}

// Each link is resolved for Android and then for a platform without a store app, since both forms
// must carry the same parameters in the same encoding.
TEST(StoreLink, TheStoresUsualParametersArePassedOnEncoded) {
    // The id is checked as ever; the other parameters follow it, each byte
    // that could end a parameter or the query percent-encoded.
    const StoreWebBases bases{"https://play.example", "https://amazon.example", "https://apple.example"};
    // An empty `other` means the web address of that row is not compared.
    struct Case {
        std::string link, android, other;
    };
    // The id moves to the front wherever it stood. In "a b/../c?d" the space, slashes and question
    // mark become %20, %2F and %3F while the dots stay. A valid escape such as %3D is kept and not
    // encoded twice, but the percent sign of "%zz" starts no escape and becomes %25. The empty
    // parameter in "&&flag" disappears, and "flag" stays without an equals sign.
    const Case cases[] = {
        {"market://details?id=com.x&referrer=utm_source%3Dtovik%26utm_medium%3Dpromo",
         "market://details?id=com.x&referrer=utm_source%3Dtovik%26utm_medium%3Dpromo",
         "https://play.example/store/apps/details?id=com.x&referrer=utm_source%3Dtovik%26utm_medium%3Dpromo"},
        {"market://details?referrer=a b/../c?d&id=com.x", "market://details?id=com.x&referrer=a%20b%2F..%2Fc%3Fd",
         "https://play.example/store/apps/details?id=com.x&referrer=a%20b%2F..%2Fc%3Fd"},
        {"market://details?id=com.x&ref=a#top", "market://details?id=com.x&ref=a%23top", ""},
        {"market://details?id=com.x&hl=de&&flag", "market://details?id=com.x&hl=de&flag",
         "https://play.example/store/apps/details?id=com.x&hl=de&flag"},
        {"amzn://apps/android?asin=B00X1Y2Z3A", "amzn://apps/android?asin=B00X1Y2Z3A",
         "https://amazon.example/gp/mas/dl/android?asin=B00X1Y2Z3A"},
        {"amzn://apps/android?p=com.x&ref=mas_pm_x%zz", "amzn://apps/android?p=com.x&ref=mas_pm_x%25zz",
         "https://amazon.example/gp/mas/dl/android?p=com.x&ref=mas_pm_x%25zz"},
    };
    for (const Case& c : cases) {
        StoreLinkTarget t = resolveStoreLink(c.link, RuntimePlatform::Android, bases);
        EXPECT_EQ(t.kind, Kind::StoreApp) << c.link << ": " << t.why;
        EXPECT_EQ(t.url, c.android) << c.link;
        if (c.other.empty()) continue;
        t = resolveStoreLink(c.link, RuntimePlatform::Other, bases);
        EXPECT_EQ(t.kind, Kind::WebPage) << c.link;
        EXPECT_EQ(t.url, c.other) << c.link;
    }
    // The App Store's campaign parameters.
    const std::string link = "itms-apps://itunes.apple.com/app/id375380948?pt=123&ct=x y";
    // The host is rewritten as well: a link to itunes.apple.com opens on apps.apple.com in the
    // store app, and on the given base as a web page.
    EXPECT_EQ(resolveStoreLink(link, RuntimePlatform::IPhonePlayer, bases).url,
              "itms-apps://apps.apple.com/app/id375380948?pt=123&ct=x%20y");
    EXPECT_EQ(resolveStoreLink(link, RuntimePlatform::Other, bases).url,
              "https://apple.example/app/id375380948?pt=123&ct=x%20y");
}

TEST(StoreLink, AStoreLinkWhoseAppCouldBeChangedIsRefused) {
    // Anything but a package name (or an App Store number) as the id, or a
    // second id, could change what opens.
    const char* refused[] = {"market://details?id=",
                             "market://search?q=crane",
                             "market://details?id=com.x/../y",
                             "market://details?id=com.x#top",
                             "market://details?id=com.x&id=com.evil",
                             "market://details?id=com.x&ID=com.evil",
                             "market://details?id=com.x&%69d=com.evil",
                             "market://details?referrer=x",
                             "amzn://apps/android?p=com x",
                             "amzn://apps/android?asin=B00X",
                             "amzn://apps/android?p=com.x&asin=B00X1Y2Z3A",
                             "itms-apps://evil.example/app/id1",
                             "itms-apps://apps.apple.com/app/idX"};
    // A platform that would only open a web page has to refuse the same 13 links, which makes 39
    // combinations.
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other})
        for (const char* link : refused) {
            // A new log and app for each link, so the single line expected below can only come
            // from this link. The log is declared first and therefore outlives the app that was
            // given it.
            Log log;
            AppSettings settings;
            settings.platform = platform;
            App app(settings, log);
            openStoreLink(app, log, StoreWebBases{}, link);
            EXPECT_TRUE(app.takeOpenedUrls().empty()) << link << " on " << platformName(platform);
            auto lines = log.take();
            // ASSERT, because the next lines read lines[0]; with no line logged that would be out
            // of range.
            ASSERT_EQ(lines.size(), 1u) << link;
            EXPECT_TRUE(lines[0].error);
            EXPECT_THAT(lines[0].text, ::testing::StartsWith("refused to open \"")) << lines[0].text;
        }
}

TEST(StoreLink, AcceptingTheInterstitialHandsTheStoreLinkToThePlatform) {
    // The feed's Link is a store address: on Android it goes to the store
    // app as it is; elsewhere the same page of the store's web site opens.
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    std::ifstream png(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/thumbs/crane.png", std::ios::binary);
    site.write("crane.png", std::string(std::istreambuf_iterator<char>(png), {}));
    // Both platforms of this test read this one feed file. The Link text has line breaks and
    // indentation around it, which must not reach the opened address.
    site.write("varuzurudivize/ts_android_interstitial.xml",
               "<games><count id=\"1\"/><game id=\"1\"><promoText>Crane</promoText><thumbURL>" +
                   site.url("/crane.png") +
                   "</thumbURL><Link>\n  market://details?id=com.groundwork.crane\n</Link></game></games>");
    const std::pair<RuntimePlatform, std::string> expected[] = {
        {RuntimePlatform::Android, "market://details?id=com.groundwork.crane"},
        {RuntimePlatform::Other, "https://play.example/store/apps/details?id=com.groundwork.crane"}};
    for (const auto& [platform, url] : expected) {
        TovikSettings s = testSettings();
        s.studioUrl = site.url("");
        s.platform = platform;
        s.googlePlayWebBase = "https://play.example";
        SdkRun run(s);
        CrossPromo* promo = buildCrossPromo(*run.ctx, nullptr)->child(0)->getComponent<CrossPromo>();
        // The picture is asked for only once the feed is ready, and the order of the conditions
        // keeps isDone from being called on a null picture.
        ASSERT_TRUE(run.until([&] { return promo->ready() && promo->picture() && promo->picture()->isDone(); }));
        promo->goPromoGame();
        // The whole list is compared, so opening the address twice, or a second address beside it,
        // fails too.
        EXPECT_EQ(run.ctx->app().takeOpenedUrls(), std::vector<std::string>{url}) << platformName(platform);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    }
}

} // namespace
} // namespace gw::test
