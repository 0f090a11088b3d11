// The run's ad networks: manual clients act only on commands, delivered
// through the hand-over; simulated ones answer from their worker thread.
#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace gw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the ad clients of a run in two modes: manual, where events come from typed commands, and
// simulated, where a worker thread answers requests after a delay. In both modes loads and their
// events reach the handlers while a frame is played, so a test has to call frame() before it looks
// for them. The simulated tests fill in AdsSetup before they fetch AdNetworks. Commands are cut
// into words at white space, so no argument can contain a space.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(ManualAds, EventsArriveAtTheNextFrameAndReadinessLastsUntilShown) {
    // Declared before the Context, so it is destroyed after it.
    Log log;
    Context ctx(RunConfig{}, log);
    AdNetworks& nets = ctx.get<AdNetworks>();
    EXPECT_EQ(nets.mode(), AdsMode::Manual);
    auto ad = nets.admob().createInterstitial("u1", AdMobFormat::House);
    int loaded = 0;
    ad->OnAdLoaded += [&] { ++loaded; };
    ad->LoadAd({});
    std::string why;
    ASSERT_TRUE(runAdCommand(ctx, words("ad admob house loaded"), why)) << why;
    EXPECT_EQ(loaded, 0) << "not inside the command";
    ctx.frame(0.016);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
    // Showing uses up the loaded ad, so readiness drops at once, without a frame in between.
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());
    // The record holds what was asked of the client, in order, and not the events sent back.
    // Reading empties it, as the next line checks.
    EXPECT_THAT(takeAdCalls(ctx), ElementsAre("adcall: admob house LoadAd u1", "adcall: admob house Show u1"));
    EXPECT_TRUE(takeAdCalls(ctx).empty());
    ctx.frame(1);
    EXPECT_EQ(loaded, 1) << "a manual client never acts by itself";
}

TEST(ManualAds, CommandsOutsideTheVocabularyOrWithoutATargetAreRefused) {
    Log log;
    Context ctx(RunConfig{}, log);
    struct Case {
        const char* command;
        const char* why;
    };
    // The refusals cover words outside the vocabulary, arguments missing or of the wrong form, and
    // well-formed commands with nothing to act on, such as loaded before an interstitial was
    // requested or finished without a running show.
    for (const Case& c :
         {Case{"ad admob", "usage"}, Case{"ad facebook banner loaded", "unknown ad network"},
          Case{"ad admob video loaded", "unknown admob format"},
          Case{"ad admob interstitial loaded", "no interstitial has been requested"},
          Case{"ad admob banner loaded", "no banner"}, Case{"ad admob native content", "no native"},
          Case{"ad admob rewarded dismissed", "unknown event"}, Case{"ad admob rewarded rewarded coins lots", "usage"},
          Case{"ad mobvista banner loaded", "unknown mobvista format"},
          Case{"ad mobvista rewarded closed maybe", "converted|notconverted"},
          Case{"ad mobvista interstitial closed converted", "unknown event"},
          Case{"ad kinora video ready perhaps", "true|false"}, Case{"ad kinora rewardedVideo finished", "no show"},
          Case{"ad kinora banner ready true", "unknown kinora format"}}) {
        std::string why;
        EXPECT_FALSE(runAdCommand(ctx, words(c.command), why)) << c.command;
        EXPECT_THAT(why, HasSubstr(c.why)) << c.command;
    }
}

TEST(ManualAds, KinoraResultsReachTheRunningShow) {
    Log log;
    Context ctx(RunConfig{}, log);
    KinoraClient& k = ctx.get<AdNetworks>().kinora();
    std::vector<KinoraShowResult> results;
    std::string why;
    // With no video ready the callback runs inside show() itself, so the result is there before a
    // frame is played.
    k.show("rewardedVideo", [&](KinoraShowResult r) { results.push_back(r); });
    EXPECT_THAT(results, ElementsAre(KinoraShowResult::Failed)) << "not ready: fails at once";
    // The leading word "ad" is optional: this command starts with the network name and is
    // accepted.
    ASSERT_TRUE(runAdCommand(ctx, words("kinora rewardedVideo ready true"), why));
    ctx.frame(0.016);
    // Now the show stays open and its callback waits for the result command, which arrives with
    // the next frame.
    k.show("rewardedVideo", [&](KinoraShowResult r) { results.push_back(r); });
    ASSERT_TRUE(runAdCommand(ctx, words("kinora rewardedVideo skipped"), why));
    ctx.frame(0.016);
    EXPECT_THAT(results, ElementsAre(KinoraShowResult::Failed, KinoraShowResult::Skipped));
}

TEST(SimulatedAds, LoadsAnswerFromTheWorkerThroughTheHandOver) {
    Log log;
    Context ctx(RunConfig{}, log);
    AdsSetup& setup = ctx.get<AdsSetup>();
    setup.mode = AdsMode::Sim;
    // A rate of 1 lets the load succeed, which keeps the test free of chance.
    setup.sim.fillRate = 1;
    setup.sim.loadLatency = 0.05;
    setup.sim.showSeconds = 0.05;
    AdNetworks& nets = ctx.get<AdNetworks>();
    auto ad = nets.admob().createInterstitial("u1", AdMobFormat::Interstitial);
    std::vector<std::string> events;
    ad->OnAdLoaded += [&] { events.push_back("loaded"); };
    ad->OnAdOpening += [&] { events.push_back("opening"); };
    ad->OnAdClosed += [&] { events.push_back("closed"); };
    ad->LoadAd({});
    // The worker runs in real time, so the loop sleeps as well as playing frames, which deliver
    // its answers. It gives up after 500 rounds, at least 2.5 s, so a lost event fails an
    // expectation instead of hanging the test.
    auto waitFor = [&](std::size_t n) {
        for (int i = 0; i < 500 && events.size() < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ctx.frame(0.005);
        }
    };
    waitFor(1);
    ASSERT_THAT(events, ElementsAre("loaded"));
    ad->Show();
    // The overlay is up as soon as Show returns, before the opening event has been delivered.
    EXPECT_EQ(nets.overlay(), "admob interstitial");
    // The count includes the earlier loaded event, so 3 waits for opening and closed.
    waitFor(3);
    EXPECT_THAT(events, ElementsAre("loaded", "opening", "closed"));
    EXPECT_EQ(nets.overlay(), "");

    // No fill: a failure with a message, and a Mobvista key that is never recorded.
    setup.sim.fillRate = 0;
}

TEST(SimulatedAds, ANativeLoaderGetsTheKindsItAskedForWithWholePictures) {
    Log log;
    Context ctx(RunConfig{}, log);
    AdsSetup& setup = ctx.get<AdsSetup>();
    setup.mode = AdsMode::Sim;
    setup.sim.fillRate = 1;
    setup.sim.loadLatency = 0.001;
    AdNetworks& nets = ctx.get<AdNetworks>();
    std::vector<std::string> kinds;
    std::vector<std::shared_ptr<const Texture>> pictures;
    auto loader = nets.admob().createNativeLoader("unit", NativeAdTypes{true, true});
    loader->OnAppInstallAdLoaded += [&](std::shared_ptr<const NativeAppInstallAd> ad) {
        kinds.push_back("appinstall");
        pictures.insert(pictures.end(), {ad->icon, ad->adChoicesLogo});
        pictures.insert(pictures.end(), ad->images.begin(), ad->images.end());
    };
    loader->OnContentAdLoaded += [&](std::shared_ptr<const NativeContentAd> ad) {
        kinds.push_back("content");
        pictures.insert(pictures.end(), {ad->logo, ad->adChoicesLogo});
        pictures.insert(pictures.end(), ad->images.begin(), ad->images.end());
    };
    // Three requests are the fewest that show the kinds taking turns and coming back to the first.
    for (int i = 0; i < 3; ++i) loader->LoadAd({});
    for (int i = 0; i < 500 && kinds.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ctx.frame(0.002);
    }
    EXPECT_THAT(kinds, ElementsAre("appinstall", "content", "appinstall")) << "both asked for: in turn";
    for (const auto& t : pictures) {
        // Stops the test on a null picture, because the next lines read through the pointer.
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->width, 0);
        // Four bytes per pixel, so a 2 by 3 picture needs 24. The cast comes first so that the
        // product is computed as size_t.
        EXPECT_EQ(t->rgba.size(), std::size_t(t->width) * t->height * 4);
    }
}

TEST(SimulatedAds, EmptyFillFailsAndStoppingTheRunDropsPendingAnswers) {
    Log log;
    // Lives outside the inner block because the handler writes to it through a reference and the
    // Context is destroyed first.
    std::vector<std::string> failures;
    {
        Context ctx(RunConfig{}, log);
        AdsSetup& setup = ctx.get<AdsSetup>();
        setup.mode = AdsMode::Sim;
        // A rate of 0 makes the request fail, so the failure handler is sure to be reached.
        setup.sim.fillRate = 0;
        setup.sim.loadLatency = 0.01;
        AdNetworks& nets = ctx.get<AdNetworks>();
        nets.mobvista().configure("936477", "0123456789abcdef0123456789abcdef");
        nets.mobvista().onInterstitialFailedEvent += [&](const std::string& m) { failures.push_back(m); };
        nets.mobvista().requestInterstitial("51733");
        for (int i = 0; i < 500 && failures.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ctx.frame(0.002);
        }
        EXPECT_THAT(failures, ElementsAre("No fill"));
        // The recorded calls may name the request but must not contain the key handed to
        // configure().
        for (auto& call : nets.takeCalls()) EXPECT_THAT(call, ::testing::Not(HasSubstr("0123456789abcdef")));
        // Far longer than the test runs, so the second request is still unanswered when the block
        // ends and the Context is destroyed.
        setup.sim.loadLatency = 10;
        nets.mobvista().requestInterstitial("51733"); // still pending when the run ends
    }
    // Still just the "No fill" from the first request: ending the run neither delivers the pending
    // answer nor turns it into a failure.
    EXPECT_EQ(failures.size(), 1u);
}

} // namespace
} // namespace gw
