// groundwork-feed check: the rotation, the ads switch's verdict, format errors
// with their places and the warnings, for small feed files; bad use; and
// every hostile file of the corpora.
#include "tools/feedcheck/FeedTool.h"

#include "tests/support/ToolRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gw::feed {
namespace {

using ::testing::HasSubstr;

using Result = test::ToolResult;

// Runs the feed checker in-process on feeds written to temporary files and compares its exit
// status and printed report. The helpers put together one line of XML per entry and wrap them in a
// root element, so the line and column numbers expected in the reports follow from their layout.
// Status 0 means the feed is accepted, with or without warnings, 1 that it is refused, and 2 that
// the command itself was wrong. Beyond exact wording, the last test only asks that unusual files
// get a verdict at all.
Result runTool(const std::vector<std::string>& args) { return test::runTool(&run, args); }

// The same name gives the same path throughout this process, so a later call overwrites the
// earlier file. Callers remove the file once they have read the report, which quotes its path.
std::string temp(const std::string& name, const std::string& text) { return test::tempFile("gw-feed", name, text); }

// One entry on one line, indented by two spaces: the element starts at column 3 and its id
// attribute at column 9, the columns the expected errors name. The arguments go in unescaped, so
// an & or < in them would become markup.
std::string promo(const std::string& id, const std::string& title, const std::string& link) {
    return "  <game id=\"" + id + "\"><promoText>" + title + "</promoText><thumbURL>http://s/t.png</thumbURL><Link>" +
           link + "</Link></game>\n";
}

// Same layout as promo, with the children of the ads feed. The tool tells the two kinds of feed
// apart by the children their entries carry, and leaves out the part of the report that belongs to
// the other kind.
std::string ads(const std::string& id, const std::string& bundle, const std::string& enabled) {
    return "  <game id=\"" + id + "\"><bundleId>" + bundle + "</bundleId><adsEnabled>" + enabled +
           "</adsEnabled></game>\n";
}

std::string games(const std::string& body) { return "<games>\n" + body + "</games>\n"; }

TEST(FeedTool, PrintsTheRotationTheReadersPlay) {
    // This app second; a store link; an id with white space; no entry for the
    // last pick of the count.
    const std::string file =
        temp("golden.xml",
             games("  <count id=\"4\"/>\n" + promo("1", "Tower Crane", "market://details?id=com.studio.crane") +
                   promo(" 2 ", "Me", "market://details?id=com.studio.me") +
                   promo("3", "Dozer", "https://dozer.example/x")));
    Result r = runTool({"check", file, "--bundle-id", "com.studio.me", "--platform", "other"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The whole report is compared, so a change to any word, to the order of its parts or to a
    // line number shows up here. The warning's place 2:3 is the count element on the second line.
    // The store link is printed as a web page because the platform is "other".
    EXPECT_EQ(r.out, "feed: " + file +
                         "\n"
                         "entries: 3 game element(s); count 4\n"
                         "read as: a promotion feed (its entries carry promoText, thumbURL, Link)\n"
                         "this app: com.studio.me on other\n"
                         "rotation of the interstitial and the icon, from the start of a run (count 4: picks 1 to "
                         "4, then 1 again):\n"
                         "  pick 1: \"Tower Crane\" (entry 1, line 3); accept opens the store's web page "
                         "https://play.google.com/store/apps/details?id=com.studio.crane\n"
                         "  pick 2: this app (entry 2, line 4): skipped (\"name matched intersitial\", \"tovik icon "
                         "name matched\"), the feed is fetched again at once\n"
                         "  pick 3: \"Dozer\" (entry 3, line 5); accept opens https://dozer.example/x\n"
                         "  pick 4: no entry: nothing new is picked; the interstitial keeps the previous game, "
                         "the icon stays hidden\n"
                         "ads switch: not checked, this is a promotion feed\n" +
                         file +
                         ":2:3: warning: no entry has id 4: that pick finds nothing new: the interstitial keeps "
                         "the previous game and the icon stays hidden (<count>)\n"
                         "result: every reader accepts this feed (0 error(s), 1 warning(s))\n");

    // The same store link on Android goes to the store app.
    Result android = runTool({"check", file, "--bundle-id", "com.studio.me"});
    // No --platform is given here, and the report is the one for Android, so that is the default.
    EXPECT_THAT(android.out, HasSubstr("accept hands market://details?id=com.studio.crane to the store app"));
    std::filesystem::remove(file);

    // The sample site's feeds are accepted as they are published.
    for (const char* name : {"ts_android_interstitial", "ts_android_icon2", "ts_ios_icon2", "ts_ios_ads_settings"}) {
        // For the published sample feeds only the status is checked, since their text may change
        // with the site's content.
        Result sample =
            runTool({"check", std::string(GW_SOURCE_DIR "/content/studio-web/varuzurudivize/") + name + ".xml",
                     "--bundle-id", "com.groundwork.construction"});
        EXPECT_EQ(sample.status, 0) << name << "\n" << sample.out << sample.err;
    }
}

// Each row pairs a small feed with the messages it must cause. Errors are gathered over the whole
// file, while the rotation is reported as the game would live it, ending at the first error a
// fetch meets.
TEST(FeedTool, FormatErrorsAndWarningsSayWhatAndWhere) {
    struct Case {
        std::string name, feed;
        // Warnings alone leave this at 0: the row with the surprises of the rotation has many and
        // is still accepted.
        int status;
        // Each is looked for as a substring, in no fixed order, so an entry may hold just the
        // beginning of a message.
        std::vector<std::string> lines; // in the output; F: is the file
        // Found anywhere in a Link, this id makes the entry count as this app, which is why a link
        // to com.me.pro is skipped as well. Rows that fill in `absent` have to repeat it, being
        // initialised by position.
        std::string bundle = "com.me";
        std::vector<std::string> absent = {}; // never in the output
    };
    // Names another app, so that entries using it are never skipped as this app.
    const std::string other = "https://x.example/?id=com.other";
    const std::vector<Case> cases = {
        {"bad ids",
         games("  <count id=\"3\"/>\n" + promo("1.5", "A", other) + promo("40000", "B", other) +
               "  <game><promoText/></game>\n"),
         1,
         {"F:3:9: error: game id \"1.5\" is not a 16-bit integer (<game>, attribute id)",
          "F:4:9: error: game id \"40000\" is not a 16-bit integer (<game>, attribute id)",
          "F:5:3: error: game element without an id (<game>, attribute id)",
          "  picks 1 to 3: the fetch ends at a format error (line 3): game id \"1.5\" is not a 16-bit integer"}},
        {"bad count",
         games("  <count id=\"two\"/>\n" + promo("1", "A", other)),
         1,
         {"F:2:10: error: count id \"two\" is not a 16-bit integer (<count>, attribute id)",
          "every fetch ends at the count element's format error: nothing is ever picked"}},
        {"missing children, found behind an earlier error",
         games("  <count id=\"2\"/>\n" + promo("x", "A", other) +
               "  <game id=\"2\"><promoText>B</promoText></game>\n  <game id=\"9\"/>\n"),
         1,
         {"F:4:3: error: game element without thumbURL (<game>)", "F:4:3: error: game element without Link (<game>)",
          "F:5:9: warning: game id 9 is never picked: the rotation runs over ids 1 to 2 (count 2)"}},
        {"not XML",
         "<games>\n  <game id=\"1\"></gam>\n</games>",
         1,
         {"F:2:18: error: not a well-formed XML document: Start-end tags mismatch"}},
        {"declared entity",
         "<!DOCTYPE games [<!ENTITY e \"x\">]><games><game id=\"1\">&e;</game></games>",
         1,
         {"error: not a well-formed XML document"}},
        {"surprises of the rotation",
         games("  <count id=\"2\"/>\n  <count id=\"3\"/>\n" + promo("1", "A", other) + promo("1", "B", "ftp://b") +
               promo("2", "C", "market://details?id=com.me.pro") + promo("3", "D", other) + promo("4", "E", other)),
         0,
         {"F:3:3: warning: 2 count elements: the last one sets the count to 3 (<count>)",
          "F:3:3: warning: count 3 is smaller than the 5 game entries (<count>)",
          "F:5:9: warning: game id 1 again (first at line 4): both are read when 1 is picked, and the later one's "
          "values win",
          "F:5:3: warning: the Link of game id 1 cannot be opened on android: refused to open \"ftp://b\": only http "
          "and https addresses are opened (and market:// and amzn:// store links) (<game>)",
          "F:6:3: warning: the Link \"market://details?id=com.me.pro\" holds this app's id com.me inside a longer "
          "name: the entry counts as this app and is skipped",
          "F:8:9: warning: game id 4 is never picked",
          "  pick 1 again: \"B\" (entry 2, line 5); accept is refused: refused to open \"ftp://b\"",
          "  pick 2: this app (entry 3, line 6): skipped"}},
        {"no count, only this app",
         games(promo("1", "Me", "https://x/?id=com.me")),
         0,
         {"F:1:1: warning: no count element: the readers keep their default count of 3",
          "every entry the rotation picks is this app: the readers fetch again after each one and never show a "
          "game (a pick without an entry ends each run of fetches)",
          "  picks 2 to 3: no entry"}},
        {"only this app, every pick",
         games("  <count id=\"2\"/>\n" + promo("1", "Me", "https://x/?id=com.me") +
               promo("2", "Me HD", "https://x/?id=com.me.hd")),
         0,
         {"every entry the rotation picks is this app: the readers fetch again after each one and never show a "
          "game; after each whole round of them the next fetch waits (2 s at first, doubling up to 60 s)"}},
        {"a picture that cannot be downloaded",
         games("  <count id=\"1\"/>\n  <game id=\"1\"><promoText>A</promoText><thumbURL>file:///etc/passwd"
               "</thumbURL><Link>https://a</Link></game>\n"),
         0,
         {"F:3:3: warning: the thumbURL of game id 1 cannot be downloaded (\"unsupported URL (only http and https): "
          "file:///etc/passwd\"): the icon stays hidden and the interstitial shows no picture"}},
        {"another root",
         "<feed><game id=\"1\"/></feed>",
         0,
         {"F:1:1: warning: the root element is <feed>, not <games>"}},
        {"ads off for this app",
         games("  <count id=\"3\"/>\n" + ads("1", "com.other", "false") + ads("2", "com.me", "false") +
               ads("3", "com.third", "true")),
         0,
         {"read as: the ads-settings feed",
          "  entry 1 (line 3), id 1: examined: another app (bundleId \"com.other\"): adsEnabling true",
          "  entry 2 (line 4), id 2: examined: this app (bundleId \"com.me\", \"Bundle Identifier matched\"), "
          "adsEnabled \"false\": adsEnabling false; the scan stops",
          "verdict: adsEnabling false, decided by entry 2 (line 4)",
          "rotation of the interstitial and the icon: not checked"}},
        {"ads: a text other than false",
         games("  <count id=\"1\"/>\n" + ads("1", "com.me", "False")),
         0,
         {"verdict: adsEnabling true, decided by entry 1 (line 3)",
          "F:3:3: warning: adsEnabled \"False\" is neither \"true\" nor \"false\""}},
        {"ads: entries out of order, this app named twice",
         games("  <count id=\"2\"/>\n" + ads("2", "com.me", "false") + ads("1", "com.me", "true")),
         0,
         {"  entry 1 (line 3), id 2: compared with 1, not examined",
          "verdict: adsEnabling unchanged (the scene's value, false by default): no examined entry set it",
          "F:3:3: warning: entry 1 has id 2 but the scan compares it with 1: it is never examined",
          "F:4:3: warning: this app is named again (first at line 3)"}},
        {"ads: only other apps",
         games("  <count id=\"2\"/>\n" + ads("1", "com.a", "false") + ads("2", "com.b", "x")),
         0,
         {"verdict: adsEnabling true, set by entry 1 (line 3), an entry of another app"}},
        {"ads: this app's entry without adsEnabled",
         games("  <count id=\"1\"/>\n  <game id=\"1\"><bundleId>com.me</bundleId></game>\n"),
         1,
         {"F:3:3: error: game element without adsEnabled (<game>)", "the scan ends at a format error"}},
        // What the game does, in its words: an empty Link is refused by the
        // interstitial's accept, and the icon's press opens nothing.
        {"an empty Link",
         games("  <count id=\"1\"/>\n" + promo("1", "A", "")),
         0,
         {"accept is refused: refused to open \"\": only http and https addresses are opened (and market:// and "
          "amzn:// store links); the icon's press opens nothing (\"Tovik icon: no other game picked yet, nothing to "
          "open; fetching the feed again\")",
          "F:3:3: warning: the Link of game id 1 is empty: the interstitial's accept is refused (refused to open "
          "\"\""},
         "com.me",
         {"cannot be opened on android"}},
        // This app's entry is met (and skipped) before the pick that ends at a
        // format error: the fetches end there, they do not go round for ever.
        {"this app, then a format error",
         games("  <count id=\"2\"/>\n" + promo("1", "Me", "https://x/?id=com.me") + promo("x", "B", other)),
         1,
         {"  pick 1: this app (entry 1, line 3): skipped (\"name matched intersitial\", \"tovik icon name "
          "matched\"), the feed is fetched again at once",
          "  pick 2: the fetch ends at a format error (line 4): game id \"x\" is not a 16-bit integer; logged as "
          "\"Tovik Interstitial ERROR: bad feed: \" / \"Tovik icon ERROR: bad feed: \" and that text",
          "every entry the rotation picks is this app: the readers fetch again after each one until a fetch ends at "
          "the format error, and never show a game"},
         "com.me",
         {"no entry has id 2", "a pick without an entry ends each run"}},
        {"larger than an app downloads",
         games(std::string(1024 * 1024, ' ')),
         1,
         {"F: error: 1048593 bytes, more than the 1048576 an app downloads: the download ends in an error"}},
    };
    // The cases share one file name, so each has to finish with its file before the next one is
    // written.
    for (const Case& c : cases) {
        const std::string file = temp("case.xml", c.feed);
        // The platform is left at its default, which is why the expected refusals speak of
        // android.
        Result r = runTool({"check", file, "--bundle-id", c.bundle});
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        // Taken by value, because the line is altered below and the table is const.
        for (std::string line : c.lines) {
            // Puts the real path in place of the F: "F:3:9: error" becomes the path followed by
            // ":3:9: error". In the size row this gives the path and the byte count 1048593, which
            // is the 1048576 spaces plus 8 bytes for the opening line and 9 for the closing one.
            if (line.rfind("F:", 0) == 0) line = file + line.substr(1);
            EXPECT_THAT(r.out, HasSubstr(line)) << c.name << "\n" << r.out;
        }
        // Guards against saying the same thing twice in different words. An empty Link has its own
        // warning and must not also be listed as one that cannot be opened, and a pick that ends
        // at a format error must not be reported as having no entry.
        for (const std::string& line : c.absent)
            EXPECT_THAT(r.out, ::testing::Not(HasSubstr(line))) << c.name << "\n" << r.out;
        // The closing line has to agree with the status, so a report cannot say one thing and the
        // exit code another.
        EXPECT_THAT(r.out, HasSubstr(c.status == 0 ? "result: every reader accepts this feed"
                                                   : "result: the readers refuse this feed"))
            << c.name;
        std::filesystem::remove(file);
    }
}

TEST(FeedTool, BadUseIsStatusTwo) {
    // A feed the checker accepts, so status 2 can only come from the arguments.
    const std::string file = temp("use.xml", games(promo("1", "A", "https://a")));
    // The bundle id is required and may not be empty, and exactly one file is taken. A file that
    // cannot be opened counts as bad use too: status 1 is kept for a feed that was read and
    // refused.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"check"},
        {"check", file},
        {"check", file, "--bundle-id"},
        {"check", file, "--bundle-id", ""},
        {"check", file, "--bundle-id", "x", "--platform", "windows"},
        {"check", file, "--bundle-id", "x", "--verbose"},
        {"check", file, file, "--bundle-id", "x"},
        {"check", "/nonexistent/feed.xml", "--bundle-id", "x"},
        {"verify", file, "--bundle-id", "x"},
    };
    for (const auto& args : bad) {
        Result r = runTool(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        // The report stream stays empty and the explanation goes to the error stream, so a script
        // reading the output never takes a usage message for a report.
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
        EXPECT_NE(r.err, "") << ::testing::PrintToString(args);
    }
    // Help is not an error: it ends with status 0, prints to the normal output and needs no file
    // or bundle id.
    Result help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: groundwork-feed check FILE --bundle-id ID"));
    std::filesystem::remove(file);
}

TEST(FeedTool, EveryHostileFileGetsAnAnswer) {
    // Whatever the file, the check ends with a verdict: accepted or refused.
    std::size_t files = 0;
    // Goes through all subfolders; a missing folder makes the iterator throw, which fails the
    // test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GW_CORPORA_DIR)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        Result r = runTool({"check", entry.path().string(), "--bundle-id", "com.groundwork.construction"});
        // Status 2 would mean the file was treated as bad use and got no verdict. The tool runs
        // inside this process, so a crash on a file would end the whole test program.
        EXPECT_TRUE(r.status == 0 || r.status == 1) << entry.path();
        EXPECT_THAT(r.out, HasSubstr("result: ")) << entry.path();
    }
    // With no files found, the loop would have checked nothing and passed.
    EXPECT_GT(files, 0u);

    // Feeds that are hostile in their shape: a count at the top of the range
    // over many entries, deep nesting inside a Link, and many entries.
    std::string many;
    // 600 entries with ids from 1 up, more than the 500 picks the check follows. At roughly a
    // hundred bytes each they stay far below the download limit, so it is the shape and not the
    // size that is tried.
    for (int i = 1; i <= 600; ++i) many += promo(std::to_string(i), "G", "https://g/" + std::to_string(i));
    // Opens 20000 elements inside one another and closes as many, so the document is still
    // well-formed. Code that called itself once per level would go 20000 calls deep on it.
    std::string deep = "<Link>";
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "</a>";
    deep += "</Link>";
    // 32767 and -32768 are the two ends of the 16-bit range. With the negative count there is no
    // range to rotate over and every fetch picks 1. That entry has its title and picture elements,
    // though empty, so it lacks no required child and the feed is accepted.
    const std::pair<std::string, std::string> shapes[] = {
        {games("  <count id=\"32767\"/>\n" + many), "the check follows the first 500 picks only"},
        {games("  <count id=\"-32768\"/>\n  <game id=\"1\"><promoText/><thumbURL/>" + deep + "</game>\n"),
         "(count -32768: every fetch picks 1)"}};
    for (const auto& [feed, line] : shapes) {
        const std::string file = temp("shape.xml", feed);
        Result r = runTool({"check", file, "--bundle-id", "com.me"});
        // Only the start of the report is shown on failure, as these feeds can make it very long.
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
        EXPECT_THAT(r.out, HasSubstr(line));
        EXPECT_THAT(r.out, HasSubstr("result: every reader accepts this feed"));
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace gw::feed
