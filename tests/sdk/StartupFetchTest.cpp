// The start-up download of the ad-sequence document against a real loopback
// server: override, no match, errors, malformed and hostile documents. In
// every case the mediator initializes with the sequences then in force.
#include "SdkRun.h"
#include "ServedFolder.h"
#include "sdk/mediation/AdSequenceDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using N = AdNetwork;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Numbers stand for networks: the test below reads 7 and 3 back as MobvistaINTERSTITIAL and
// TOVIKINTERSTITIAL, and the fall-back 1 as the AdMob interstitial. The document holds one
// sequence while the built-in set holds two, so the size of adSequences tells which set is in
// force. This app's id stands second and again third, behind another app's, so the match must look
// past the first entry and still apply once.
const std::string overriding =
    R"({"Adsequence":[{"adSequence":[7,3],"failOver":1,"failOver2":0,"skipFirst":false}],)"
    R"("AllBundleIds":["com.other","com.groundwork.construction","com.groundwork.construction"]})";

// Adds a mediator whose scene values are set in the callback: the address to fetch, an AdMob id
// and two built-in sequences. Tests recognize the built-in set by its size of 2 and by the
// "builtin-inter" id in the AdMob call.
TovikSdk* mediatorFetching(SdkRun& run, const std::string& url) {
    return run.addMediator([&](TovikSdk& s) {
        s.JsonAddress = url;
        s.gpAdmobInterstitialID = "builtin-inter";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL}), sequence({N::EMPTY})};
    });
}

TEST(StartupFetch, MatchingDocumentReplacesTheBuiltInSequencesBeforeInitialization) {
    ServedFolder site;
    site.write("ads.json", overriding);
    ASSERT_TRUE(site.running()) << site.failure();
    SdkRun run;
    TovikSdk* sdk = mediatorFetching(run, site.url("/ads.json"));
    // Checked before run.until gives the download a chance to finish: a mediator that initialized
    // first and replaced its sequences later would fail here.
    EXPECT_FALSE(sdk->isInitialized()) << "waits for the download";
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    // Taking the lines also empties them, which the IsEmpty check at the end of this test relies
    // on.
    auto lines = run.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Ad Sequence override from + " + site.url("/ads.json")), 1)
        << "an id listed twice matches once";
    // An assertion rather than an expectation, because the next line indexes element 0.
    ASSERT_EQ(sdk->adSequences.size(), 1u);
    EXPECT_EQ(sdk->adSequences[0].adSequence, (std::vector<N>{N::MobvistaINTERSTITIAL, N::TOVIKINTERSTITIAL}));
    auto calls = run.calls();
    EXPECT_THAT(calls, Contains("adcall: mobvista interstitial LoadInterstitialPlugin 51733"))
        << "the networks initialized are the document's";
    // The document names the network (failOver 1) but carries no ad unit id, so the id comes from
    // the scene's gpAdmobInterstitialID. A count of exactly 1 also rules out a second load on
    // behalf of the built-in sequence, which uses the same network.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "adcall: admob interstitial LoadAd builtin-inter"), 1)
        << "the document's fall-back, with the scene's id";
    // Index 1 existed in the built-in set but not in the document, whose sole sequence has index
    // 0. A leftover of the old set would show up as a logged line.
    sdk->ShowSequence(1);
    EXPECT_THAT(run.lines(), IsEmpty()) << "sequence ids the document lacks are ignored";
}

TEST(StartupFetch, MatchingDocumentWithoutSequencesLeavesNoneToPlayOrInitialize) {
    ServedFolder site;
    // The bundle id matches and the list is empty, which is different from no match: the empty
    // list replaces the two built-in sequences.
    site.write("none.json", R"({"Adsequence":[],"AllBundleIds":["com.groundwork.construction"]})");
    ASSERT_TRUE(site.running()) << site.failure();
    SdkRun run;
    TovikSdk* sdk = mediatorFetching(run, site.url("/none.json"));
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    EXPECT_TRUE(sdk->adSequences.empty());
    // ElementsAre compares the whole list, so an interstitial load for the built-in
    // ADMOBINTERSTITIAL sequence would fail the test.
    EXPECT_THAT(run.calls(), ::testing::ElementsAre("adcall: admob native LoadAd \"\""))
        << "no network of the dropped built-in sequences is initialized";
    // Discards what start-up logged, so that the check below sees just what ShowSequence writes.
    run.lines();
    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), IsEmpty());
}

TEST(StartupFetch, DocumentForOtherAppsOrUnusableKeepsTheBuiltInSequences) {
    ServedFolder site;
    // One id has an extra letter at the end and the other differs in case, so neither a prefix
    // comparison nor a case-blind one may count as a match.
    site.write(
        "other.json",
        R"({"Adsequence":[{"adSequence":[7]}],"AllBundleIds":["com.groundwork.constructionX","COM.GROUNDWORK.CONSTRUCTION"]})");
    // Names this app, so the document is turned down for its content and not for a missing match:
    // 1.5 is a JSON number but not an integer.
    site.write("bad.json", R"({"Adsequence":[{"adSequence":[1.5]}],"AllBundleIds":["com.groundwork.construction"]})");
    site.write("notjson.json", "<html>Server error</html>");
    site.write("empty.json", "");
    ASSERT_TRUE(site.running()) << site.failure();
    struct Case {
        const char* path;
        const char* logged; // expected in a line, or "" for silence
        bool error;
    };
    // The file missing.json is not written above, so that case covers a failed download, which is
    // logged as an ordinary line. Documents that arrive but cannot be used are logged as errors,
    // and one meant for other apps leaves no message to look for.
    for (const Case& c : {Case{"/other.json", "", false},
                          Case{"/bad.json", "Adsequence[0].adSequence[0]: expects a 32-bit integer", true},
                          Case{"/notjson.json", "not a JSON text", true}, Case{"/empty.json", "not a JSON text", true},
                          Case{"/missing.json", "Error in Fetching Json :  ", false}}) {
        SCOPED_TRACE(c.path);
        SdkRun run;
        TovikSdk* sdk = mediatorFetching(run, site.url(c.path));
        ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
        ASSERT_EQ(sdk->adSequences.size(), 2u);
        EXPECT_EQ(sdk->adSequences[0].adSequence, std::vector<N>{N::ADMOBINTERSTITIAL});
        EXPECT_THAT(run.calls(), Contains("adcall: admob interstitial LoadAd builtin-inter"));
        // Reads the log itself instead of run.lines(), because the error flag of the line is
        // checked along with its text.
        auto all = run.log.lines();
        bool found = false;
        for (auto& l : all) {
            EXPECT_THAT(l.text, ::testing::Not(HasSubstr("override")));
            // An empty expectation is skipped here, since find("") succeeds at position 0 of
            // whatever line it is given and would count as found.
            if (*c.logged && l.text.find(c.logged) != std::string::npos) {
                found = true;
                EXPECT_EQ(l.error, c.error);
            }
        }
        if (*c.logged) {
            EXPECT_TRUE(found) << c.logged;
        }
    }
}

TEST(StartupFetch, ServerFaultsEndInTheBuiltInSequences) {
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{"--status", "500"}, std::vector<std::string>{"--cut"}}) {
        ServedFolder site(flags);
        // This document would override if it were accepted, leaving one sequence. The size of 2
        // below therefore shows that a failed answer is not used.
        site.write("ads.json", overriding);
        ASSERT_TRUE(site.running()) << site.failure();
        SdkRun run;
        TovikSdk* sdk = mediatorFetching(run, site.url("/ads.json"));
        ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
        EXPECT_EQ(sdk->adSequences.size(), 2u);
        auto lines = run.lines();
        // rfind with position 0 tests for a prefix: it can match at the start of the line and
        // nowhere else.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](auto& l) { return l.rfind("Error in Fetching Json :  ", 0) == 0; }));
    }
    // Nothing listening at all.
    SdkRun run;
    TovikSdk* sdk = mediatorFetching(run, "http://127.0.0.1:9/ads.json");
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    EXPECT_EQ(sdk->adSequences.size(), 2u);
}

TEST(StartupFetch, EveryParsingCorpusFileAsTheDocumentStillInitializes) {
    const std::filesystem::path dir = std::filesystem::path(GW_CORPORA_DIR) / "json-test-suite" / "test_parsing";
    ServedFolder site;
    std::vector<std::string> names;
    // The served names are built from the running count, c0.json, c1.json and so on, so the
    // corpus's own file names do not have to fit into a URL. The count is read before push_back
    // adds the name.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the bytes as they are. An empty corpus file makes the stream insertion
        // below set a fail bit, but text.str() still gives the empty string that is to be served.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        names.push_back("c" + std::to_string(names.size()) + ".json");
        site.write(names.back(), text.str());
    }
    // Guards against a corpus folder that is empty or cut short, with which the loop below would
    // pass without testing much.
    ASSERT_GT(names.size(), 300u);
    ASSERT_TRUE(site.running()) << site.failure();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        SdkRun run;
        TovikSdk* sdk = mediatorFetching(run, site.url("/" + name));
        ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
        // Holds for the well-formed files too: a text that parses but does not name this app
        // leaves the two built-in sequences in place.
        EXPECT_EQ(sdk->adSequences.size(), 2u);
    }
}

} // namespace
} // namespace gw::test
