// The two adapters on their own: AdMob's objects and handlers, Mobvista's
// readiness flags and framed log lines.
#include "SdkRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A framed entry is one log element holding a line break, so a single matcher covers the text and
// the thirty dashes under it. The prefix must match the adapter's output letter for letter.
std::string framed(const std::string& text) { return "Mobvsita: " + text + "\n" + std::string(30, '-'); }

// Readiness goes through its whole cycle here: a request alone does not make an ad showable, the
// loaded event does, and one show uses it up.
TEST(AdMobAdapter, ShowsOnlyLoadedAdsAndRepeatsRewardedHandlersPerRequest) {
    SdkRun run;
    AdMob adMob;
    EXPECT_FALSE(adMob.ShowInterstitial()) << "unbound and unrequested: not shown";
    adMob.bind(*run.ctx);
    EXPECT_FALSE(adMob.ShowInterstitial());
    EXPECT_FALSE(adMob.ShowHouseInterstitial());

    adMob.RequestInterstitial("unit-a");
    EXPECT_FALSE(adMob.ShowInterstitial()) << "not loaded yet";
    run.ad("admob interstitial loaded");
    EXPECT_TRUE(adMob.ShowInterstitial());
    EXPECT_FALSE(adMob.ShowInterstitial()) << "a shown ad is no longer ready";

    // Three requests on one adapter add their handlers to those already there, so the single
    // reward event further down logs its line three times.
    adMob.RequestRewardBasedVideo("unit-r");
    adMob.RequestRewardBasedVideo("unit-r");
    adMob.RequestRewardBasedVideo("unit-r");
    // Taking the lines empties the log, which leaves only the reward event's output for the exact
    // match.
    run.lines();
    run.ad("admob rewarded rewarded coins 1.5");
    EXPECT_THAT(run.lines(), ElementsAre("HandleRewardBasedVideoRewarded event received for 1.5 coins",
                                         "HandleRewardBasedVideoRewarded event received for 1.5 coins",
                                         "HandleRewardBasedVideoRewarded event received for 1.5 coins"));
    run.ad("admob rewarded failed timeout");
    // Only the first line is compared, so this does not pin how often the failure is repeated.
    EXPECT_EQ(run.lines().front(), "HandleRewardBasedVideoFailedToLoad event received with message: timeout");
}

TEST(AdMobAdapter, RewardAmountIsWrittenInItsDefaultDecimalForm) {
    SdkRun run;
    AdMob adMob;
    adMob.bind(*run.ctx);
    // One request means one set of handlers, hence exactly one line per reward event in the loop.
    adMob.RequestRewardBasedVideo("unit-r");
    // Plain decimals while the exponent is within -5..14, the exponent form beyond.
    const std::vector<std::pair<const char*, const char*>> amounts = {{"1", "1"},
                                                                      {"1.5", "1.5"},
                                                                      {"100000", "100000"},
                                                                      {"2500000", "2500000"},
                                                                      {"0.0001", "0.0001"},
                                                                      {"0.00001", "1E-05"},
                                                                      {"1e15", "1E+15"},
                                                                      {"-0.25", "-0.25"},
                                                                      {"123456789012345", "123456789012345"},
                                                                      {"1.25e20", "1.25E+20"}};
    // The table brackets both switching points: 0.0001 stays plain while 0.00001 becomes 1E-05,
    // and the fifteen digits of 123456789012345 stay plain while 1e15 becomes 1E+15. The exponent
    // carries a sign and at least two digits.
    for (const auto& [amount, text] : amounts) {
        SCOPED_TRACE(amount);
        run.lines();
        run.ad(std::string("admob rewarded rewarded coins ") + amount);
        EXPECT_THAT(run.lines(),
                    ElementsAre(std::string("HandleRewardBasedVideoRewarded event received for ") + text + " coins"));
    }
}

TEST(AdMobAdapter, HandlersOfADestroyedAdapterStaySilent) {
    SdkRun run;
    {
        AdMob adMob;
        adMob.bind(*run.ctx);
        adMob.RequestInterstitial("unit-a");
        // The adapter goes out of scope with this callback still registered, so an event that
        // reached it afterwards would fail the test by itself.
        adMob.InterstitialLoaded.push_back([] { FAIL() << "callback of a destroyed adapter"; });
    }
    run.ad("admob interstitial loaded");
    // Nothing emptied the log earlier, so this also requires that binding and requesting wrote no
    // line.
    EXPECT_THAT(run.lines(), IsEmpty());
}

TEST(MobvistaAdapter, FlagsFollowLoadsDismissalsAndClosesOnly) {
    SdkRun run;
    MobvistaTovik mv;
    mv.bind(*run.ctx, testApiKey);
    mv.initMobvistaConfig("42", "secret-key-value");
    EXPECT_TRUE(mv.MobvistaConfigured);
    EXPECT_THAT(run.lines(), ElementsAre("Mobvista Configured + Appid 42"));
    EXPECT_TRUE(run.ctx->get<AdNetworks>().mobvistaConfiguredWithKey("secret-key-value"));

    mv.initializeMobVistaInterstitial("i1");
    mv.requestMobVistaInterstitial("i1");
    mv.initializeMobVistaRewarded("r1");
    mv.requestMobVistaRewarded("r1");
    EXPECT_THAT(run.lines(), ElementsAre("Initializing mobvista", "Requesting mobvista Interstitail  ID is : i1",
                                         "Requesting MobvistaReward ID : r1"));

    // One event sent to the client, with both flags and the one line expected right after it.
    struct Step {
        const char* command;
        bool interstitial, rewarded;
        std::string line;
    };
    // Order matters, because the flags carry over from step to step. Shown, clicked and showfailed
    // leave a raised flag up; only dismissed or closed lowers it. The second rewarded load names
    // no unit, yet its line still says r1.
    const std::vector<Step> steps = {
        {"mobvista interstitial failed no fill", false, false, framed("onInterstitialFailedEvent: no fill")},
        {"mobvista interstitial loaded", true, false, framed("onInterstitialLoadedEvent")},
        {"mobvista interstitial showfailed i1", true, false, framed("onInterstitialShownFailedEvent: i1")},
        {"mobvista interstitial shown", true, false, framed("onInterstitialShownEvent")},
        {"mobvista interstitial clicked", true, false, framed("onInterstitialClickedEvent")},
        {"mobvista interstitial dismissed", false, false, framed("onInterstitialDismissedEvent")},
        {"mobvista rewarded loaded r1", false, true, framed("onRewardedVideoLoadedEvent: r1")},
        {"mobvista rewarded showfailed r1", false, true, framed("onRewardedVideoShownFailedEvent: r1")},
        {"mobvista rewarded clicked play now", false, true, framed("onRewardedVideoClickedEvent: play now")},
        {"mobvista rewarded closed notconverted", false, false, framed("onRewardedVideoClosedEvent: No Reward")},
        {"mobvista rewarded loaded", false, true, framed("onRewardedVideoLoadedEvent: r1")},
        {"mobvista rewarded closed converted", false, false,
         framed("onRewardedVideoClosedEvent: rewardName=Virtual Item, rewardAmount=1, converted=true")},
    };
    // Drops the calls made by the setup, so the count after the loop covers the steps alone.
    run.calls();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        run.ad(s.command);
        EXPECT_EQ(mv.MobvistaInterstitialLoaded, s.interstitial);
        EXPECT_EQ(mv.MobvistaRewardedLoaded, s.rewarded);
        EXPECT_THAT(run.lines(), ElementsAre(s.line));
    }
    auto calls = run.calls();
    // Two of the steps are closes, one notconverted and one converted, which makes two cache
    // deletions.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "adcall: mobvista rewarded DeleteCachedVideos r1"), 2)
        << "every close clears the rewarded unit's cache";

    // The show asks the client first: its video is ready from the load until shown.
    mv.ShowMobVistaRewarded("r1");
    // The last step left MobvistaRewardedLoaded false, yet the show goes through: the client's own
    // readiness decides, not the adapter's flag.
    EXPECT_THAT(run.calls(), ElementsAre("adcall: mobvista rewarded ShowRewardedVideo r1"));
    mv.ShowMobVistaRewarded("r1");
    EXPECT_THAT(run.calls(), IsEmpty()) << "shown: no longer ready";
}

} // namespace
} // namespace gw::test
