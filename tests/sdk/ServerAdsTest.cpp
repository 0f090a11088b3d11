// The ads switch against a real loopback server: what the positional scan
// makes of the ads settings feed, the single instance kept across scene
// loads, and request errors.
#include "SdkRun.h"
#include "ServedFolder.h"

#include "sdk/promo/TovikServerAds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the ads switch in a simulated app against feeds written to a served folder and checks the
// value it leaves in adsEnabling. Each test writes the document first, then adds a switch with a
// chosen scene value, so a kept value can be told from one the feed decided. The fetch runs while
// frames advance, so results are read only after run.until() has seen the fetch or the value
// settle. The last test uses an address with no feed server instead, to see a failed request.
const std::string adsFeed = "varuzurudivize/ts_ios_ads_settings.xml";

// One feed entry with just the id and the two elements these tests vary. The text goes in
// unescaped, so spaces and an empty string reach the parser as given.
std::string app(const std::string& id, const std::string& bundle, const std::string& ads) {
    return "<game id=\"" + id + "\"><bundleId>" + bundle + "</bundleId><adsEnabled>" + ads + "</adsEnabled></game>";
}

// The base is passed without a trailing slash, as site.url("") gives it; the feed's path is added
// to it, as the address check in the platform test shows.
TovikSettings settingsFor(const std::string& studioUrl, RuntimePlatform platform = RuntimePlatform::Android) {
    TovikSettings s = testSettings();
    s.studioUrl = studioUrl;
    s.platform = platform;
    return s;
}

// A switch on a root object of the run's scene, its scene value set before
// its creation moment.
TovikServerAds* addSwitch(SdkRun& run, bool sceneValue = false, const std::string& name = "ServerAds") {
    auto o = run.ctx->newObject(name);
    // Inactive while the component is added, so that adsEnabling already holds the scene value
    // when activation triggers the creation code. Set after activation, it could overwrite what
    // the switch had done by then.
    o->SetActive(false);
    GameObject* obj = run.ctx->attach(std::move(o), nullptr, run.scene);
    auto* ads = obj->addComponent<TovikServerAds>();
    ads->adsEnabling = sceneValue;
    obj->SetActive(true);
    return ads;
}

bool hasLine(SdkRun& run, const std::string& prefix) {
    auto l = run.log.lines();
    // rfind with position 0 can match only at index 0, which makes this a starts-with test.
    return std::any_of(l.begin(), l.end(), [&](auto& x) { return x.text.rfind(prefix, 0) == 0; });
}

// Each case picks a scene value that exposes the outcome: a case that must switch ads on starts
// from false, one that must switch them off starts from true, and documents that decide nothing
// start from true and must stay true.
TEST(ServerAds, TheScanOfTheFeedDecidesAdsForThisApp) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    const std::string me = "com.groundwork.construction";
    struct Case {
        const char* name;
        std::string body;
        bool sceneValue;
        bool adsEnabling;
        bool matched;         // "Bundle Identifier matched" logged
        std::string errorHas; // in an error line; "" for none
    };
    // Only the exact text "false" switches ads off; "False", "no", " false" and an empty element
    // all give true. A scan that passes only other apps also ends at true, even when their entries
    // say false. In the bad id case the scene value false has become true although the document
    // fails at entry 2, because com.a at entry 1 was already examined. With missing adsEnabled the
    // match line is still logged, since the bundle id is compared before the missing element is
    // reported.
    const std::vector<Case> cases = {
        {"this app says false", "<games><count id=\"1\"/>" + app("1", me, "false") + "</games>", true, false, true, ""},
        {"this app says true", "<games><count id=\"1\"/>" + app("1", me, "true") + "</games>", false, true, true, ""},
        {"False with a capital", "<games><count id=\"1\"/>" + app("1", me, "False") + "</games>", false, true, true,
         ""},
        {"no", "<games><count id=\"1\"/>" + app("1", me, "no") + "</games>", false, true, true, ""},
        {"empty text", "<games><count id=\"1\"/>" + app("1", me, "") + "</games>", false, true, true, ""},
        {"' false' with a space", "<games><count id=\"1\"/>" + app("1", me, " false") + "</games>", false, true, true,
         ""},
        {"only other apps",
         "<games><count id=\"2\"/>" + app("1", "com.a", "false") + app("2", "com.b", "false") + "</games>", false, true,
         false, ""},
        {"this app second, after another",
         "<games><count id=\"3\"/>" + app("1", "com.a", "true") + app("2", me, "false") + app("3", "com.c", "true") +
             "</games>",
         true, false, true, ""},
        {"named twice: the first entry counts",
         "<games><count id=\"2\"/>" + app("1", me, "false") + app("2", me, "true") + "</games>", true, false, true, ""},
        {"ids out of order: nothing examined",
         "<games><count id=\"2\"/>" + app("2", me, "false") + app("1", me, "false") + "</games>", true, true, false,
         ""},
        {"as a prefix of a longer id", "<games><count id=\"1\"/>" + app("1", me + ".hd", "false") + "</games>", true,
         false, true, ""},
        {"empty document", "<games/>", true, true, false, ""},
        {"missing adsEnabled", "<games><count id=\"1\"/><game id=\"1\"><bundleId>" + me + "</bundleId></game></games>",
         true, true, true, "Tovik icon ERROR: bad feed: game element without adsEnabled"},
        {"missing bundleId", "<games><count id=\"1\"/><game id=\"1\"><adsEnabled>false</adsEnabled></game></games>",
         true, true, false, "Tovik icon ERROR: bad feed: game element without bundleId"},
        {"bad id after another app",
         "<games><count id=\"3\"/>" + app("1", "com.a", "true") + "<game id=\"2x\"/>" + app("3", me, "false") +
             "</games>",
         false, true, false, "Tovik icon ERROR: bad feed: game id \"2x\""},
        {"not XML", "<games><count id=\"1\"/>" + app("1", me, "false"), true, true, false,
         "Tovik icon ERROR: the feed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.write(adsFeed, c.body);
        SdkRun run(settingsFor(site.url("")));
        TovikServerAds* ads = addSwitch(run, c.sceneValue);
        // The fetch starts with the first frame. Without this frame, fetching() could still be
        // false and the wait below would end before anything was read.
        run.frame();
        ASSERT_TRUE(run.until([&] { return !ads->fetching(); }));
        EXPECT_EQ(ads->adsEnabling, c.adsEnabling);
        auto errors = run.errors();
        auto lines = run.lines();
        // Whole lines are compared and counted, so a match logged twice fails as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Bundle Identifier matched"), c.matched ? 1 : 0);
        if (c.errorHas.empty()) {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr(c.errorHas));
        }
    }
}

TEST(ServerAds, TheSameDocumentIsReadOnEveryPlatform) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    site.write(adsFeed, "<games><count id=\"1\"/>" + app("1", "com.groundwork.construction", "false") + "</games>");
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other}) {
        SdkRun run(settingsFor(site.url(""), platform));
        TovikServerAds* ads = addSwitch(run, true);
        // All three address fields must hold the same address, which is why the outcome below
        // cannot depend on the platform.
        for (const std::string* url :
             {&ads->crossPromoXMLUrlAndroid, &ads->crossPromoXMLUrlIOS, &ads->crossPromoXMLUrlWeb})
            EXPECT_EQ(*url, site.url("/" + adsFeed));
        // The scene value is true and the document says false, so the change itself proves that
        // the document was fetched and applied.
        EXPECT_TRUE(run.until([&] { return !ads->adsEnabling; })) << platformName(platform);
    }
}

// Loads one switch, replaces the scene, then adds a second switch while the document says the
// opposite. The first must survive with its old result and the second must vanish.
TEST(ServerAds, TheFirstIsTheSingleInstanceKeptAcrossLoadsLaterCopiesRemoveThemselves) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    site.write(adsFeed, "<games><count id=\"1\"/>" + app("1", "com.groundwork.construction", "false") + "</games>");
    SdkRun run(settingsFor(site.url("")));
    EXPECT_EQ(TovikServerAds::Instance(*run.ctx), nullptr) << "none anywhere";
    TovikServerAds* first = addSwitch(run, true);
    EXPECT_EQ(TovikServerAds::Instance(*run.ctx), first);
    // The switch was attached to the run's scene, so being found in the kept scene shows that it
    // moved itself there. That move is what lets it outlive the unloadScene() below.
    EXPECT_EQ(first->gameObject().scene(), &run.ctx->keptScene());
    ASSERT_TRUE(run.until([&] { return !first->adsEnabling; }));

    run.ctx->unloadScene(*run.scene);
    run.scene = &run.ctx->addScene("Next", 1);
    // The document flips to true so that a second fetch by the first switch, or a copy taking
    // over, would show up as a changed value.
    site.write(adsFeed, "<games><count id=\"1\"/>" + app("1", "com.groundwork.construction", "true") + "</games>");
    // A Ref rather than a plain pointer, because the object is expected to be destroyed during the
    // next frames; the Ref then tests false instead of dangling.
    Ref<GameObject> copy = &addSwitch(run, true, "ServerAds2")->gameObject();
    run.run(0.5);
    EXPECT_FALSE(copy) << "the later copy removes its own object";
    EXPECT_EQ(TovikServerAds::Instance(*run.ctx), first);
    EXPECT_FALSE(first->adsEnabling) << "the first keeps its result";
    EXPECT_EQ(first->appAdsValue(), "false");
}

// A failed request must leave adsEnabling alone. True is the telling start value here only
// together with the wait for the error line, which shows that the request had really ended.
TEST(ServerAds, ARequestErrorKeepsTheSceneValueWithOneLine) {
    SdkRun run(settingsFor("http://127.0.0.1:9"));
    TovikServerAds* ads = addSwitch(run, true);
    ASSERT_TRUE(run.until([&] { return hasLine(run, "Tovik icon ERROR: "); }));
    // A few more frames, so that a late change to the value or a late error line would still be
    // caught.
    run.run(0.3);
    EXPECT_TRUE(ads->adsEnabling);
    // Despite its "ERROR" text, a connection failure is written as an ordinary line, whereas the
    // bad feeds in the scan test are expected among errors().
    EXPECT_THAT(run.errors(), Not(Contains(HasSubstr("Tovik icon"))));
    EXPECT_THAT(run.lines(), Contains(HasSubstr("Tovik icon ERROR: cannot connect")));
}

} // namespace
} // namespace gw::test
