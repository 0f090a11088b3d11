// The ad-sequence document: compact writing in key order, reading onto fresh
// records, hostile texts refused or repaired, and the authoring component.
#include "sdk/mediation/AdSequenceDocument.h"
#include "SdkRun.h"
#include "sdk/mediation/JsonGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gw::test {
namespace {

using N = AdNetwork;

// Networks are written as their numbers, not their names, so renumbering the enum would change the
// meaning of stored documents.
TEST(AdSequenceDocument, WritesCompactInKeyOrderAndReadsBackOntoFreshRecords) {
    AllGamesData data;
    data.Adsequence = {sequence({N::ADMOBINTERSTITIAL, N::TOVIKINTERSTITIAL}, N::MobvistaINTERSTITIAL, N::EMPTY),
                       sequence({N::MobvistaRewarded}, N::KinoraRewardedVideo, N::ADMOBREWARDEDVIDEO, false)};
    data.AllBundleIds = {"com.a", "com.b"};
    const std::string text = writeAdSequenceDocument(data);
    // Compared as exact text: a space, another key order or a left-out default would fail here.
    // Fields holding their default, such as failOver2 at 0, are still written.
    EXPECT_EQ(text, "{\"Adsequence\":[{\"adSequence\":[1,3],\"failOver\":7,\"failOver2\":0,\"skipFirst\":true},"
                    "{\"adSequence\":[8],\"failOver\":6,\"failOver2\":4,\"skipFirst\":false}],"
                    "\"AllBundleIds\":[\"com.a\",\"com.b\"]}");

    // Played sequences come back as new ones: position 0, first turn pending.
    data.Adsequence[0].setCount(1);
    // Called for its side effect: it uses up the first turn, so the record written next differs
    // from a fresh one in both position and turn.
    data.Adsequence[0].IsFirst();
    AllGamesData back;
    ASSERT_TRUE(readAdSequenceDocument(writeAdSequenceDocument(data), back).ok);
    // Stops the test here if the count is wrong, since both entries are indexed below.
    ASSERT_EQ(back.Adsequence.size(), 2u);
    EXPECT_EQ(back.Adsequence[0].Count(), 0);
    EXPECT_TRUE(back.Adsequence[0].IsFirst());
    EXPECT_EQ(back.Adsequence[1].adSequence, std::vector<N>{N::MobvistaRewarded});
    EXPECT_EQ(back.Adsequence[1].failOver2, N::ADMOBREWARDEDVIDEO);
    EXPECT_FALSE(back.Adsequence[1].skipFirst);
    EXPECT_EQ(back.AllBundleIds, data.AllBundleIds);
}

// Asking changes the answer: the first call clears the flag. Code that needs the result twice has
// to keep it, not call again.
TEST(AdSequenceDocument, IsFirstIsTrueOnlyOnTheFirstRead) {
    AdSequence s;
    EXPECT_TRUE(s.IsFirst());
    EXPECT_FALSE(s.IsFirst());
    EXPECT_FALSE(s.IsFirst());
}

// Each text holds exactly one sequence, and the reader either takes it as it stands or repairs it
// and says so in the notes.
TEST(AdSequenceDocument, AcceptedDocumentsAndTheirReading) {
    struct Case {
        const char* text;
        std::vector<N> rotation;
        N failOver, failOver2;
        bool skipFirst;
        // How many remarks the reader makes about repairs. A missing or empty rotation gives one;
        // left-out failovers and skipFirst take their defaults without any.
        std::size_t notes;
    };
    // Keys may come in any order and unknown ones are ignored. Numbers without a named network,
    // such as -7, are kept as they are, up to the 32-bit limit of 2147483647. A rotation without
    // entries becomes a single EMPTY, so a sequence that was read has something to play. A leading
    // UTF-8 byte order mark is skipped.
    const std::vector<Case> cases = {
        {R"({"Adsequence":[{"adSequence":[1]}],"AllBundleIds":[]})",
         {N::ADMOBINTERSTITIAL},
         N::EMPTY,
         N::EMPTY,
         true,
         0},
        {R"({"AllBundleIds":["x"],"extra":{"a":[1,2]},"Adsequence":[{"adSequence":[9,-1,2147483647],"failOver":-7,"x":1}]})",
         {N(9), N(-1), N(2147483647)},
         N(-7),
         N::EMPTY,
         true,
         0},
        {R"({"Adsequence":[{"adSequence":[],"skipFirst":false}],"AllBundleIds":["x"]})",
         {N::EMPTY},
         N::EMPTY,
         N::EMPTY,
         false,
         1},
        {R"({"Adsequence":[{}],"AllBundleIds":["x"]})", {N::EMPTY}, N::EMPTY, N::EMPTY, true, 1},
        {"\xEF\xBB\xBF{\"Adsequence\":[{\"adSequence\":[3],\"failOver\":3,\"failOver2\":3}],\"AllBundleIds\":[\"x\"]}",
         {N::TOVIKINTERSTITIAL},
         N::TOVIKINTERSTITIAL,
         N::TOVIKINTERSTITIAL,
         true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AllGamesData d;
        auto r = readAdSequenceDocument(c.text, d);
        ASSERT_TRUE(r.ok) << r.why;
        ASSERT_EQ(d.Adsequence.size(), 1u);
        EXPECT_EQ(d.Adsequence[0].adSequence, c.rotation);
        EXPECT_EQ(d.Adsequence[0].failOver, c.failOver);
        EXPECT_EQ(d.Adsequence[0].failOver2, c.failOver2);
        EXPECT_EQ(d.Adsequence[0].skipFirst, c.skipFirst);
        EXPECT_EQ(r.notes.size(), c.notes);
    }
}

// A refusal must name its reason and must not touch the caller's data, so a bad download cannot
// wipe a sequence list already in use.
TEST(AdSequenceDocument, RefusedDocumentsLeaveTheTargetUntouched) {
    std::string huge = R"({"Adsequence":[{"adSequence":[)";
    // The comma goes before every entry but the first, which keeps the text valid JSON. With 2000
    // entries, only the bound of 1024 can refuse it.
    for (int i = 0; i < 2000; ++i) huge += (i ? ",0" : "0");
    huge += R"(]}],"AllBundleIds":["x"]})";
    std::string manySequences = R"({"AllBundleIds":["x"],"Adsequence":[)";
    // An empty object is an acceptable sequence by itself, so it is the count, 300 against 256,
    // that gets this refused.
    for (int i = 0; i < 300; ++i) manySequences += (i ? ",{}" : "{}");
    manySequences += "]}";
    // Each sequence within its own bound, all of them together beyond the document's.
    std::string manyEntries = R"({"AllBundleIds":["x"],"Adsequence":[)";
    // Five sequences of 1000 entries make 5000, over the 4096 allowed in all, while 1000 stays
    // under 1024 and 5 under 256.
    for (int s = 0; s < 5; ++s) {
        manyEntries += s ? R"(,{"adSequence":[7)" : R"({"adSequence":[7)";
        // Starts at 1 because the opening piece already holds the first 7.
        for (int i = 1; i < 1000; ++i) manyEntries += ",7";
        manyEntries += "]}";
    }
    manyEntries += "]}";
    // Properly closed brackets, so the depth is the only thing wrong with the syntax. A reader
    // that recursed without a limit could run out of stack here. The expected reason is the
    // nesting, not that the root is an array.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each text is paired with a part of the expected reason. For a wrong value that reason
    // carries the path to it, such as Adsequence[0].adSequence, and 2147483648 is the first
    // integer too large to be taken.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "not a JSON text"},
        {"", "not a JSON text"},
        {"[1,2]", "the root is array"},
        {R"("text")", "the root is string"},
        {R"({"AllBundleIds":["x"]})", "no Adsequence"},
        {R"({"Adsequence":[]})", "no AllBundleIds"},
        {R"({"Adsequence":{},"AllBundleIds":[]})", "Adsequence: expects an array"},
        {R"({"Adsequence":[1],"AllBundleIds":[]})", "Adsequence[0]: expects an object"},
        {R"({"Adsequence":[{"adSequence":"1"}],"AllBundleIds":[]})", "Adsequence[0].adSequence: expects an array"},
        {R"({"Adsequence":[{"adSequence":[1.5]}],"AllBundleIds":[]})", "adSequence[0]: expects a 32-bit integer"},
        {R"({"Adsequence":[{"adSequence":[2147483648]}],"AllBundleIds":[]})", "expects a 32-bit integer"},
        {R"({"Adsequence":[{"adSequence":[1],"failOver":"EMPTY"}],"AllBundleIds":[]})", "failOver: expects"},
        {R"({"Adsequence":[{"adSequence":[1],"failOver2":null}],"AllBundleIds":[]})", "failOver2: expects"},
        {R"({"Adsequence":[{"adSequence":[1],"skipFirst":1}],"AllBundleIds":[]})", "skipFirst: expects true or false"},
        {R"({"Adsequence":[],"AllBundleIds":"x"})", "AllBundleIds: expects an array"},
        {R"({"Adsequence":[],"AllBundleIds":[7]})", "AllBundleIds[0]: expects a text"},
        {R"({"Adsequence":[],"AllBundleIds":["x"]}trailing)", "not a JSON text"},
        {huge, "more than 1024 entries"},
        {manySequences, "more than 256 sequences"},
        {manyEntries, "more than 4096 rotation entries in all"},
        {deep, "nested deeper than"},
    };
    for (const auto& [text, why] : cases) {
        // Cut short because some of the texts run to thousands of characters and would flood a
        // failure message.
        SCOPED_TRACE(text.substr(0, 80));
        AllGamesData d;
        // A marker in the target: if the reader cleared or filled this list before finding the
        // fault, the last check would see it.
        d.AllBundleIds = {"kept"};
        auto r = readAdSequenceDocument(text, d);
        EXPECT_FALSE(r.ok);
        EXPECT_THAT(r.why, ::testing::HasSubstr(why));
        EXPECT_EQ(d.AllBundleIds, std::vector<std::string>{"kept"});
    }
}

// Feeds the reader a whole directory of JSON parser inputs, valid and broken alike. Each must end
// in a refusal with a reason, not in a crash or an exception.
TEST(AdSequenceDocument, EveryParsingCorpusFileIsReadWithoutHarm) {
    const std::filesystem::path dir = std::filesystem::path(GW_CORPORA_DIR) / "json-test-suite" / "test_parsing";
    // Checked first because directory_iterator throws when the directory does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode hands the bytes over unchanged, without line-end translation on platforms
        // that do it.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        AllGamesData d;
        auto r = readAdSequenceDocument(text.str(), d);
        // None of them is an ad-sequence document.
        EXPECT_FALSE(r.ok) << entry.path().filename();
        EXPECT_FALSE(r.why.empty());
        ++files;
    }
    // Without this, an empty or half-filled directory would pass, since the loop would have little
    // or nothing to check.
    EXPECT_GT(files, 300);
}

TEST(JsonGenerator, GeneratesTheDocumentOnlyWithData) {
    SdkRun run;
    GameObject* o = run.ctx->attach(run.ctx->newObject("Gen"), nullptr, run.scene);
    auto* gen = o->addComponent<JsonGenerator>();
    EXPECT_FALSE(gen->DataisPresent());
    // A marker showing that generating without data leaves the earlier text alone.
    gen->JsonString = "old";
    gen->GenerateJson();
    EXPECT_EQ(gen->JsonString, "old");
    // Without data the fetch returns this fixed text instead of JsonString. The document reader
    // refuses it as not being JSON.
    EXPECT_EQ(gen->FetchJson(), "abc");
    // One error from GenerateJson and one from FetchJson. The exact list also shows that
    // DataisPresent reports nothing itself.
    EXPECT_EQ(run.errors(), (std::vector<std::string>{"NO Data in the Inspector window",
                                                      "NO Data in the Inspector window, Failed to Fetch"}));

    gen->GamesList.AllBundleIds = {"com.a"};
    // Both lists need an entry before the data counts as present; the sequence added next
    // completes it.
    EXPECT_FALSE(gen->DataisPresent()) << "a bundle id alone is not enough";
    gen->GamesList.Adsequence = {sequence({N::ADMOBINTERSTITIAL})};
    EXPECT_TRUE(gen->DataisPresent());
    gen->GenerateJson();
    EXPECT_EQ(
        gen->JsonString,
        R"({"Adsequence":[{"adSequence":[1],"failOver":0,"failOver2":0,"skipFirst":true}],"AllBundleIds":["com.a"]})");
    // With data present, the fetch gives the same text that was just generated.
    EXPECT_EQ(gen->FetchJson(), gen->JsonString);
}

} // namespace
} // namespace gw::test
