// groundwork-adseq: generating the document from a configuration and
// checking a document as the mediator would read it.
#include "tools/adseq/AdseqTool.h"

#include "tests/support/ToolRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gw::adseq {
namespace {

using ::testing::HasSubstr;

using Result = test::ToolResult;

// Passes this namespace's run to the shared helper, so the tool runs inside the test process and
// its two output streams come back as strings.
Result runTool(const std::vector<std::string>& args) { return test::runTool(&run, args); }

// The prefix keeps these files apart from those of other tool tests. Using a name again in the
// same process overwrites the earlier file.
std::string temp(const std::string& name, const std::string& text) { return test::tempFile("gw-adseq", name, text); }

TEST(Adseq, GenerateWritesTheCompactDocumentFromNamesOrNumbers) {
    // Mixes names and numbers in one list and leaves out some fields, so the output shows both the
    // translation and the defaults: ADMOBINTERSTITIAL becomes 1 and 3 stays 3, while a missing
    // failOver or failOver2 becomes 0 and a missing skipFirst becomes true.
    auto config = temp("config.json", R"({
        "Adsequence": [ { "adSequence": ["ADMOBINTERSTITIAL", 3], "failOver": "MobvistaINTERSTITIAL" },
                        { "adSequence": ["MobvistaRewarded"], "failOver2": 6, "skipFirst": false } ],
        "AllBundleIds": ["com.groundwork.construction"] })");
    Result r = runTool({"generate", config});
    EXPECT_EQ(r.status, 0) << r.err;
    // The exact text is compared, including the field order, the absence of spaces and the final
    // line break.
    EXPECT_EQ(r.out, "{\"Adsequence\":[{\"adSequence\":[1,3],\"failOver\":7,\"failOver2\":0,\"skipFirst\":true},"
                     "{\"adSequence\":[8],\"failOver\":0,\"failOver2\":6,\"skipFirst\":false}],"
                     "\"AllBundleIds\":[\"com.groundwork.construction\"]}\n");

    for (const auto& [text, why] : std::vector<std::pair<std::string, std::string>>{
             {R"({"Adsequence": [], "AllBundleIds": ["x"]})", "NO Data"},
             {R"({"Adsequence": [{"adSequence": ["ADMOB"]}], "AllBundleIds": ["x"]})", "unknown value"},
             {R"({"Adsequence": [{"rotation": [1]}], "AllBundleIds": ["x"]})", "unknown field \"rotation\""},
             {"not json", "is not JSON"}}) {
        // The value "ADMOB" in the second text is just the beginning of a known name, so names
        // must match in full.
        Result bad = runTool({"generate", temp("bad.json", text)});
        EXPECT_EQ(bad.status, 1) << text;
        EXPECT_THAT(bad.err, HasSubstr(why)) << text;
        // Nothing may reach the output stream on failure, so output redirected to a file cannot
        // pass for a document.
        EXPECT_EQ(bad.out, "");
    }
    std::filesystem::remove(config);
}

TEST(Adseq, CheckReportsThePlayOrWhyTheDocumentIsIgnored) {
    // The first sequence covers the skipped turn and the fall-backs; the second has no entries,
    // which is worth a note but does not spoil the document.
    auto doc = temp("doc.json", R"({"Adsequence":[{"adSequence":[1,3],"failOver":7,"failOver2":0,"skipFirst":true},)"
                                R"({"adSequence":[],"skipFirst":false}],"AllBundleIds":["com.a","com.b"]})");
    Result r = runTool({"check", doc, "--bundle-id", "com.b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("override: AllBundleIds[1] is \"com.b\""));
    // With skipFirst set, turn 1 plays nothing and the rotation 1, 3 starts at turn 2. Entry 1
    // lists its fall-backs 7 and 0 by name, while entry 3, the cross-promotion, needs none.
    EXPECT_THAT(r.out, HasSubstr("  turn 1: nothing (the first turn of a run is skipped)\n"
                                 "  turn 2: ADMOBINTERSTITIAL; if not ready: MobvistaINTERSTITIAL, then EMPTY\n"
                                 "  turn 3: TOVIKINTERSTITIAL\n"));
    EXPECT_THAT(r.out, HasSubstr("note: Adsequence[1] has no rotation entries"));

    // Status 2 means that the tool worked and the mediator would ignore the document; status 1 is
    // kept for wrong use or an unreadable file.
    Result other = runTool({"check", doc, "--bundle-id", "COM.B"});
    EXPECT_EQ(other.status, 2);
    EXPECT_THAT(other.out, HasSubstr("ignored: no entry of AllBundleIds is \"COM.B\""));

    // The text has no AllBundleIds either, yet the message names the bad entry by its path,
    // because a value of the wrong type is reported before ids are compared.
    Result broken =
        runTool({"check", temp("broken.json", "{\"Adsequence\":[{\"adSequence\":[true]}]}"), "--bundle-id", "com.a"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_THAT(broken.out, HasSubstr("ignored: Adsequence[0].adSequence[0]: expects a 32-bit integer"));

    // A fall-back that always counts as shown (EMPTY, the cross-promotion, a value outside the sources)
    // ends the chain: the second one is never asked.
    for (const char* first : {"0", "3", "42"}) {
        SCOPED_TRACE(first);
        Result chain =
            runTool({"check",
                     temp("chain.json", std::string(R"({"Adsequence":[{"adSequence":[1],"failOver":)") + first +
                                            R"(,"failOver2":7,"skipFirst":false}],)" + R"("AllBundleIds":["com.a"]})"),
                     "--bundle-id", "com.a"});
        EXPECT_EQ(chain.status, 0);
        EXPECT_THAT(chain.out, HasSubstr("  turn 1: ADMOBINTERSTITIAL; if not ready: "));
        // The word "then" introduces the second fall-back, as in the first check above. Its
        // absence shows that 7 is not offered although the document sets it.
        EXPECT_THAT(chain.out, ::testing::Not(HasSubstr("then")));
    }

    // The app's download refuses a document above 1 MiB, whatever it holds.
    const std::string large = R"({"Adsequence":[{"adSequence":[1]}],"AllBundleIds":["com.a"],"notes":")" +
                              std::string(1024 * 1024, 'x') + "\"}";
    // The filler alone is 1 MiB, so the text around it pushes the document over the limit. The
    // sequence and the bundle id are valid, which leaves the size as the reason for ignoring it.
    const std::string largePath = temp("large.json", large);
    Result tooLarge = runTool({"check", largePath, "--bundle-id", "com.a"});
    std::filesystem::remove(largePath);
    EXPECT_EQ(tooLarge.status, 2);
    EXPECT_THAT(tooLarge.out, HasSubstr("ignored: "));
    EXPECT_THAT(tooLarge.out, HasSubstr("built-in sequences"));

    EXPECT_EQ(runTool({"check", doc}).status, 1) << "the bundle id is required";
    EXPECT_EQ(runTool({"check", "/nonexistent.json", "--bundle-id", "x"}).status, 1);
    EXPECT_EQ(runTool({}).status, 1);
    std::filesystem::remove(doc);
}

} // namespace
} // namespace gw::adseq
