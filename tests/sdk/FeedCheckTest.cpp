// The feed check against the reader it speaks for: the interstitial, run
// over a served feed, picks what checkFeed says it picks, fetch after fetch.
#include "sdk/promo/FeedCheck.h"
#include "SdkRun.h"
#include "ServedFolder.h"

#include <gtest/gtest.h>

namespace gw::test {
namespace {

TEST(FeedCheck, TheInterstitialPlaysTheRotationTheCheckPrints) {
    // This app second, two entries for the third pick, none for the fourth.
    const std::string app = testSettings().bundleId;
    auto entry = [](const std::string& id, const std::string& title, const std::string& link) {
        return "<game id=\"" + id + "\"><promoText>" + title + "</promoText><thumbURL>http://127.0.0.1:9/t.png" +
               "</thumbURL><Link>" + link + "</Link></game>";
    };
    const std::string feed = "<games><count id=\"4\"/>" + entry("1", "A", "https://a.example/") +
                             entry("2", "Me", "market://details?id=" + app) + entry("3", "C", "https://c.example/") +
                             entry("3", "C2", "https://c2.example/") + "</games>";
    FeedCheckOptions options;
    options.bundleId = app;
    FeedCheckResult check = checkFeed(feed, options);
    ASSERT_TRUE(check.accepted());

    // What the reader holds after each pick of one round, by the check.
    std::vector<std::string> held;
    std::vector<bool> selfMatch;
    std::string last;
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
    ASSERT_EQ(held, (std::vector<std::string>{"A", "Me", "C2", "C2"}));

    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    site.write("varuzurudivize/ts_android_interstitial.xml", feed);
    TovikSettings s = testSettings();
    s.studioUrl = site.url("");
    SdkRun run(s);
    CrossPromo* promo = buildCrossPromo(*run.ctx, nullptr)->child(0)->getComponent<CrossPromo>();
    for (int pick = 1; pick <= check.countAds; ++pick) {
        // A self-match fetches again by itself; the others move on when closed.
        if (selfMatch[pick - 1]) continue;
        ASSERT_TRUE(run.until([&] { return promo->currentPick() == pick; })) << "pick " << pick;
        run.until([&] { return promo->ready(); });
        EXPECT_EQ(promo->pickedPromoText(), held[pick - 1]) << "pick " << pick;
        promo->closePromoGame();
    }
    ASSERT_TRUE(run.until([&] { return promo->currentPick() == 1; })) << "then 1 again";
}

} // namespace
} // namespace gw::test
