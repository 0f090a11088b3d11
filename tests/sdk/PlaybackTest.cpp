// Sequence playback: the worked example turn by turn, the fall-back chains,
// and the loads each show call keeps going.
#include "SdkRun.h"
#include "ServedFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using N = AdNetwork;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(Playback, WorkedExampleTurnByTurn) {
    // A two-entry sequence that skips its first turn. No AdMob or Mobvista ad is ever made ready,
    // so only the cross-promotion can be shown.
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.gpAdmobInterstitialID = "gp-inter";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::TOVIKINTERSTITIAL}, N::MobvistaINTERSTITIAL, N::EMPTY)};
    });
    ASSERT_TRUE(sdk->isInitialized()) << "no download address: initialized during creation";
    run.frame();
    run.lines();
    run.calls();

    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), ElementsAre("0")) << "turn 1: skipped, position stays";

    // A played turn logs the position it plays, the position the next turn will play and the
    // network's name; here 0, then 1. The skipped turn before it logged the position alone.
    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), ElementsAre("0", "1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL",
                                         "Looking for MObvista inter", "fail over result False"));
    EXPECT_THAT(run.calls(), IsEmpty()) << "nothing was loaded, so nothing is shown";

    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), ElementsAre("1", "0", "TOVIKINTERSTITIAL", "Network Shown Successfully"));

    // The rotation is back at entry 0 and plays it: the skip applies to the first turn only and
    // does not return with each round.
    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), ElementsAre("0", "1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL",
                                         "Looking for MObvista inter", "fail over result False"));
    // This stays on the sequence entry that was played, even though a fall-back was tried after
    // it.
    EXPECT_EQ(sdk->currentNetwork(), N::ADMOBINTERSTITIAL);

    // Turns 2 and 4 each scheduled a regular interstitial reload; the Mobvista
    // request comes from initialization, 5 s after it.
    run.run(5.0);
    // The requests made during set-up were cleared before the first turn, so the count of 2 is the
    // reloads alone. Both turns failed to show an ad, so the reload does not depend on a show.
    auto calls = run.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "adcall: admob interstitial LoadAd gp-inter"), 2);
    EXPECT_THAT(calls, Contains("adcall: mobvista interstitial RequestInterstitial 51733"));
}

// One turn of one sequence: what is ready beforehand, the complete log expected and the show calls
// that may reach the clients. Load calls are not compared.
struct ChainCase {
    const char* name;
    AdSequence seq;
    std::vector<const char*> ready; // `ad` commands that make networks ready first
    std::vector<std::string> lines;
    std::vector<std::string> shows; // show calls on the clients
};

TEST(Playback, FailOverChains) {
    // The first fall-back is tried only if it differs from the failed network; if it is the same
    // the chain stops, and even a loaded second one is left alone. Otherwise its outcome is
    // logged, and the second is asked only after False and only if it differs from the first.
    // EMPTY reports True, so it also ends the chain. Most cases have one entry, so their positions
    // read 0 and 0.
    const std::vector<ChainCase> cases = {
        {"fall-back equal to the failed network is not tried",
         sequence({N::MobvistaINTERSTITIAL}, N::MobvistaINTERSTITIAL, N::ADMOBINTERSTITIAL, false),
         {"admob interstitial loaded"},
         {"0", "0", "MobvistaINTERSTITIAL", "Looking for MObvista inter", "Failed: MobvistaINTERSTITIAL"},
         {}},
        {"EMPTY fall-back ends the chain as shown",
         sequence({N::ADMOBHOUSEINTERSTITIAL}, N::EMPTY, N::ADMOBINTERSTITIAL, false),
         {"admob interstitial loaded"},
         {"0", "0", "ADMOBHOUSEINTERSTITIAL", "Failed: ADMOBHOUSEINTERSTITIAL", "fail over result True"},
         {}},
        {"a successful first fall-back shows one ad",
         sequence({N::KinoraVideo}, N::ADMOBINTERSTITIAL, N::MobvistaRewarded, false),
         {"admob interstitial loaded"},
         {"0", "0", "KinoraVideo", "Kinora ID: kid", "Failed: KinoraVideo", "fail over result True"},
         {"adcall: admob interstitial Show gp-inter"}},
        {"second fall-back asked even when it is the failed network",
         sequence({N::KinoraVideo}, N::MobvistaRewarded, N::KinoraVideo, false),
         {"kinora rewardedVideo ready true"},
         {"0", "0", "KinoraVideo", "Kinora ID: kid", "Failed: KinoraVideo", "Looking for MObvista reward",
          "fail over result False", "Kinora ID: kid"},
         {}},
        {"second fall-back equal to the first is not asked again",
         sequence({N::ADMOBINTERSTITIAL}, N::MobvistaRewarded, N::MobvistaRewarded, false),
         {},
         {"0", "0", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "Looking for MObvista reward",
          "fail over result False"},
         {}},
        {"second fall-back shows when the first cannot",
         sequence({N::ADMOBHOUSEINTERSTITIAL}, N::KinoraRewardedVideo, N::MobvistaINTERSTITIAL, false),
         {"mobvista interstitial loaded 51733"},
         {"0", "0", "ADMOBHOUSEINTERSTITIAL", "Failed: ADMOBHOUSEINTERSTITIAL", "Kinora ID: kid",
          "fail over result False", "Looking for MObvista inter", "Displaying mobvista"},
         {"adcall: mobvista interstitial ShowInterstitial 51733"}},
        {"a value outside the enumeration counts as shown",
         sequence({static_cast<N>(42), static_cast<N>(-3)}, N::ADMOBINTERSTITIAL, N::EMPTY, false),
         {},
         {"0", "1", "42", "Network Shown Successfully"},
         {}},
        {"cross-promotion never triggers the fall-backs",
         sequence({N::TOVIKINTERSTITIAL}, N::ADMOBINTERSTITIAL, N::MobvistaINTERSTITIAL, false),
         {"admob interstitial loaded"},
         {"0", "0", "TOVIKINTERSTITIAL", "Network Shown Successfully"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own run, because loaded ads and the position in the sequence would
        // otherwise carry over.
        SdkRun run;
        TovikSdk* sdk = run.addMediator([&](TovikSdk& s) {
            s.gpAdmobInterstitialID = "gp-inter";
            s.gpKinoraAdsID = "kid";
            // Both AdMob units are requested, so scripted events have an object to reach.
            s.adSequences = {c.seq, sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL})};
        });
        run.frame();
        // The networks are made ready before the log and calls are cleared, so those events leave
        // no trace in what is compared.
        for (const char* command : c.ready) run.ad(command);
        run.lines();
        run.calls();
        sdk->ShowSequence(0);
        auto lines = run.lines();
        EXPECT_EQ(lines, c.lines);
        // The leading space ties the match to the start of the method name, so ShowInterstitial
        // and ShowRewardedVideo count as well as Show, and load calls drop out.
        std::vector<std::string> shows;
        for (auto& call : run.calls())
            if (call.find(" Show") != std::string::npos) shows.push_back(call);
        EXPECT_EQ(shows, c.shows);
    }
}

TEST(Playback, TurnsRotateAndIgnoreUnknownIds) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.adSequences = {sequence({N::EMPTY, N::TOVIKINTERSTITIAL, N::EMPTY}, N::EMPTY, N::EMPTY, false),
                         sequence({N::EMPTY}, N::EMPTY, N::EMPTY, true)};
    });
    run.lines();
    std::vector<N> picked;
    // The comma makes each pass read the network just after its own turn.
    for (int i = 0; i < 4; ++i) sdk->ShowSequence(0), picked.push_back(sdk->currentNetwork());
    // Entries 0, 1 and 2 are played in order and the fourth turn wraps to entry 0, which is why
    // EMPTY comes twice at the end.
    EXPECT_THAT(picked, ElementsAre(N::EMPTY, N::TOVIKINTERSTITIAL, N::EMPTY, N::EMPTY))
        << "skipFirst clear: the first turn already plays entry 0";
    run.lines();
    // The mediator has sequences 0 and 1, so these ids lie just past either end. Not even a
    // position may be logged for them.
    sdk->ShowSequence(2);
    sdk->ShowSequence(-1);
    EXPECT_THAT(run.lines(), IsEmpty());
    sdk->ShowSequence(1);
    sdk->ShowSequence(1);
    // The first 0 is the skipped turn. The second turn logs 0 and again 0, because a sequence of
    // one entry always wraps to itself.
    EXPECT_THAT(run.lines(), ElementsAre("0", "0", "0", "EMPTY", "Network Shown Successfully"));
}

TEST(Playback, ReloadRulesRunInScaledTime) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.gpAdmobInterstitialID = "gp-inter";
        s.gpAdmobHouseInterstitialID = "gp-house";
        s.gpAdmobRewardedID = "gp-reward";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO,
                                   N::MobvistaINTERSTITIAL, N::MobvistaRewarded},
                                  N::EMPTY, N::EMPTY, false)};
    });
    // The first Mobvista requests go out 5 s after initialization; letting them pass now keeps
    // them out of the reload checks below.
    run.run(5.0); // the initial Mobvista requests
    run.ad("admob interstitial loaded");
    run.ad("mobvista interstitial loaded");
    run.calls();
    run.lines();

    sdk->ShowSequence(0); // regular interstitial: shown
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob interstitial Show gp-inter"));
    run.ctx->time().timeScale = 0;
    run.run(10.0);
    EXPECT_THAT(run.calls(), IsEmpty()) << "paused: the 5 s reload waits";
    run.ctx->time().timeScale = 1;
    // The ten paused seconds did not count, so the reload is still missing after 4.9 s of running
    // time and there after 5.1 s.
    run.run(4.9);
    EXPECT_THAT(run.calls(), IsEmpty());
    run.run(0.2);
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob interstitial LoadAd gp-inter"));

    sdk->ShowSequence(0); // house: not loaded, reloaded all the same
    run.run(5.1);
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob house LoadAd gp-house"));

    // The rewarded unit has no delay when it is not loaded: the request goes out within the turn
    // itself, before any frame has run.
    sdk->ShowSequence(0); // rewarded: not loaded, requested again at once
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob rewarded LoadAd gp-reward"));

    run.lines();
    sdk->ShowSequence(0); // Mobvista interstitial: loaded, shown, requested 5 s later
    EXPECT_THAT(run.calls(), ElementsAre("adcall: mobvista interstitial ShowInterstitial 51733"));
    run.run(5.1);
    EXPECT_THAT(run.calls(), ElementsAre("adcall: mobvista interstitial RequestInterstitial 51733"));
    EXPECT_THAT(run.lines(), Contains("Mobvista Reqeusted"));

    sdk->ShowSequence(0); // Mobvista rewarded: not loaded, left alone
    // Six seconds is longer than the five-second reload, so an empty list shows that nothing was
    // scheduled.
    run.run(6.0);
    EXPECT_THAT(run.calls(), IsEmpty());

    // Five turns have brought the position back to 0. The next four pass entries 0 to 3, and the
    // fifth reaches entry 4, the rewarded one, whose loaded state has to survive the turns
    // between.
    run.ad("mobvista rewarded loaded 75375");
    sdk->ShowSequence(0); // interstitial again (not loaded now): reload scheduled
    sdk->ShowSequence(0);
    sdk->ShowSequence(0);
    sdk->ShowSequence(0);
    run.calls();
    sdk->ShowSequence(0); // Mobvista rewarded, flag set: the rewarded unit's video is shown
    EXPECT_THAT(run.calls(), ElementsAre("adcall: mobvista rewarded ShowRewardedVideo 75375"));
}

TEST(Playback, TurnsDuringTheDownloadReachNoAdObjectAndShowNothing) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.JsonAddress = "http://127.0.0.1:9/never.json"; // nothing listens; the request fails later
        s.adSequences = {
            sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO, N::KinoraVideo,
                      N::KinoraRewardedVideo, N::MobvistaINTERSTITIAL, N::MobvistaRewarded, N::TOVIKINTERSTITIAL},
                     N::ADMOBINTERSTITIAL, N::MobvistaRewarded, false)};
    });
    ASSERT_FALSE(sdk->isInitialized());
    // One turn for each of the eight entries. Six fail and have their fall-back refused, one is
    // itself the fall-back and so logs no result, and the last is the cross-promotion, the only
    // one shown.
    for (int turn = 0; turn < 8; ++turn) sdk->ShowSequence(0);
    auto lines = run.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Network Shown Successfully"), 1) << "only the cross-promotion";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "fail over result False"), 6)
        << "every other turn, but the one whose fall-back is itself";
    for (auto& call : run.calls()) EXPECT_EQ(call.find(" Show"), std::string::npos) << call;
    // The download fails, and initialization must still follow; it may not wait for a document
    // that never comes.
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
}

TEST(Playback, TurnsBeforeSetUpAskForNoUnitAndPlayAsBefore) {
    ServedFolder site({"--delay-ms", "1500"}); // the document arrives well after the turns
    site.write("ads.json", R"({"Adsequence":[],"AllBundleIds":[]})");
    ASSERT_TRUE(site.running()) << site.failure();
    SdkRun run;
    TovikSdk* sdk = run.addMediator([&](TovikSdk& s) {
        s.JsonAddress = site.url("/ads.json");
        s.gpAdmobInterstitialID = "gp-inter";
        s.gpAdmobHouseInterstitialID = "gp-house";
        s.gpAdmobRewardedID = "gp-reward";
        s.gpNativeAdvancedID = "gp-native";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO}, N::EMPTY,
                                  N::EMPTY, false)};
    });
    run.lines();
    // Each row is a whole turn: position, next position, network, failure and the result of the
    // EMPTY fall-back, which is True. The third turn wraps from 2 to 0.
    const std::vector<std::vector<std::string>> turns = {
        {"0", "1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "fail over result True"},
        {"1", "2", "ADMOBHOUSEINTERSTITIAL", "Failed: ADMOBHOUSEINTERSTITIAL", "fail over result True"},
        {"2", "0", "ADMOBREWARDEDVIDEO", "Failed: ADMOBREWARDEDVIDEO", "fail over result True"},
    };
    for (const auto& lines : turns) {
        sdk->ShowSequence(0);
        EXPECT_EQ(run.lines(), lines);
    }
    // These 5.1 s of game time have to go by within the server's delay of 1500 ms, or set-up would
    // finish first; the assertion that follows guards this.
    run.run(5.1); // the interstitial reloads fall due
    ASSERT_FALSE(sdk->isInitialized()) << "the download must still be running for this test to mean anything";
    EXPECT_THAT(run.calls(), IsEmpty()) << "no unit has an id yet, so nothing is asked for";

    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    // Clears the requests that set-up made, leaving only what the next three turns ask for. The
    // earlier three brought the position back to 0.
    run.calls();
    for (int turn = 0; turn < 3; ++turn) sdk->ShowSequence(0);
    run.run(5.1);
    // The rewarded unit comes first, although it is played last, because it is requested within
    // its turn; the other two wait 5 s and then follow in the order played.
    EXPECT_THAT(run.calls(),
                ElementsAre("adcall: admob rewarded LoadAd gp-reward", "adcall: admob interstitial LoadAd gp-inter",
                            "adcall: admob house LoadAd gp-house"))
        << "after set-up every turn keeps its unit going";
}

TEST(Playback, AUnitTheSceneLeavesEmptyIsReloadedOnlyAsTheTestUnit) {
    struct Case {
        bool development;
        std::vector<std::string> reloads;
    };
    // Without unit ids a release build asks for nothing, while a development build uses test
    // units, the same one for both interstitials. The order again has the rewarded request ahead
    // of the delayed reloads.
    for (const Case& c :
         {Case{false, {}}, Case{true,
                                {"adcall: admob rewarded LoadAd ca-app-pub-3940256099942544/5224354917",
                                 "adcall: admob interstitial LoadAd ca-app-pub-3940256099942544/1033173712",
                                 "adcall: admob house LoadAd ca-app-pub-3940256099942544/1033173712"}}}) {
        SCOPED_TRACE(c.development ? "debug build" : "release build");
        TovikSettings settings = testSettings();
        settings.development = c.development;
        SdkRun run(settings);
        TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
            s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO},
                                      N::EMPTY, N::EMPTY, false)};
        });
        // Before initialization no unit would be requested in either build, so the empty list of
        // the release case would prove nothing without this check.
        ASSERT_TRUE(sdk->isInitialized());
        run.calls();
        for (int turn = 0; turn < 3; ++turn) sdk->ShowSequence(0);
        run.run(5.1);
        EXPECT_EQ(run.calls(), c.reloads);
    }
}

TEST(Playback, KinoraRewardedResultIsLogged) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.gpKinoraAdsID = "kid";
        s.adSequences = {sequence({N::KinoraRewardedVideo}, N::EMPTY, N::EMPTY, false)};
    });
    EXPECT_THAT(run.calls(), Contains("adcall: kinora sdk Initialize kid"));
    struct Case {
        const char* event;
        std::string line;
        bool error;
    };
    // Each event has its own line, and only the failed one is logged as an error.
    for (const Case& c : {Case{"finished", "The ad was successfully shown.", false},
                          Case{"skipped", "The ad was skipped before reaching the end.", false},
                          Case{"failed", "The ad failed to be shown.", true}}) {
        // Showing uses up the ready state, so it has to be set again for each event.
        run.ad("kinora rewardedVideo ready true");
        EXPECT_TRUE(sdk->isKinoraRewardedAvailable());
        sdk->ShowSequence(0);
        EXPECT_FALSE(sdk->isKinoraRewardedAvailable()) << "ready from its event until shown";
        // Clears the log after the turn, so that what is taken next holds only the answer to the
        // result event. Taken this way, each line keeps its error mark.
        run.log.take();
        run.ad(std::string("kinora rewardedVideo ") + c.event);
        auto got = run.log.take();
        // Errors from the cross-promotion can land in the log at the same time and are not part of
        // this check; they are recognized by how they begin.
        std::erase_if(got, [](const LogLine& l) { return l.text.rfind("Tovik Interstitial ERROR: ", 0) == 0; });
        ASSERT_EQ(got.size(), 1u) << got[0].text;
        EXPECT_EQ(got[0].text, c.line);
        EXPECT_EQ(got[0].error, c.error);
    }
}

} // namespace
} // namespace gw::test
