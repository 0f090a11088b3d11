// `groundwork check`: each slip a level designer makes in the documented
// skeleton level gives its one line (file, object, field, why), and the
// shipped content gives no error.
#include "app/ContentCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Feeds levels and small content folders to the content check and compares the lines or the exit
// status that come back. Two tests take the skeleton level as text, swap a fragment, write the
// result to a temporary file and check that; two others write templates and scenes of their own.
// checkContentFile returns its lines as data, while runContentCheck prints them to a stream and
// returns a status. Each test works in a folder named with its process id, so test processes
// running side by side do not overwrite each other's files, and removes it at the end.
const std::string content = GW_SOURCE_DIR "/content";
// Handed over only by the last test, which checks the shipped content and the exit status; the
// tests that call checkContentFile do without it.
const std::vector<std::string> contentPath = {GW_SOURCE_DIR "/sdk/content"};

// A file that cannot be opened gives an empty text rather than a failure, so callers have to
// notice it themselves: the slips test asserts that the text is not empty, and the near-names test
// fails when it does not find its fragment.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One edit of the skeleton and the complete answer to it. An empty `from` means the skeleton is
// written unchanged. Otherwise `from` has to occur in the skeleton, and each place where it occurs
// is edited, so a fragment should be long enough to hit just the places meant.
struct Slip {
    const char* name;
    std::string from, to;           // the skeleton's text `from` written as `to`
    std::vector<std::string> lines; // "error: ..." / "warning: ...", FILE for the checked file
};

// Used in both directions: to put a slip into a level, and to turn a temporary path in the
// checker's lines back into a fixed word. `from` must not be empty: an empty text is found at
// every position, so the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, not at its start. Several slips put an object
    // in front of the Counter, so their `to` ends with the very text of `from`; searching from
    // `at` again would find it there and insert without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(ContentCheck, EachSlipOfTheSkeletonLevelGivesItsLine) {
    const std::string skeleton = readAll(GW_SOURCE_DIR "/tests/scenarios/levels/skeleton.json");
    // An unreadable skeleton would come back as an empty text, and the unedited case would then
    // check an empty file.
    ASSERT_FALSE(skeleton.empty());
    // Left open inside the component list: a case appends its GenericTriggerEnter and the closing
    // brackets, followed by the start of the Counter object that the edit replaced.
    const std::string gate = R"({ "name": "Gate", "components": [ { "type": "BoxCollider", "isTrigger": true }, )";
    // One slip can give several lines. Misspelling GenericCounter is told at Level1/Counter and
    // again at the two Dirt objects whose events call it. Renaming each GenericCounter.doit leaves
    // calls that add 0 against a total of 2. Moving Special to y = -4.2 takes its marker, 0.8
    // higher, to -3.4, so both are below the ground; the marker's line names DigSpot.json, where
    // the marker is written, and therefore shows that path instead of FILE.
    const Slip slips[] = {
        {"clean", "", "", {}},
        {"comments", "{ \"objects\": [", "// the skeleton level\n{ /* its roots */ \"objects\": [", {}},
        // The shipped panel needs of a scene only the GameManager its buttons call.
        {"the shipped level-complete panel",
         R"({ "name": "pnLevelComplete", "active": false,
        "components": [ { "type": "RectTransform", "size": [600, 120] },
                        { "type": "Text", "text": "Level complete", "fontSize": 48, "color": [1, 1, 1] } ] })",
         R"({ "name": "pnLevelComplete", "template": "Panels/LevelComplete", "active": false })",
         {}},
        {"not JSON",
         "\"total\": 2,",
         "\"total\": 2",
         {"error: FILE: not valid JSON: parse error at line 20, column 56: syntax error while parsing object - "
          "unexpected string literal; expected '}' (a comma missing before it?)"}},
        {"unknown type",
         "\"type\": \"GenericCounter\"",
         "\"type\": \"GenericCount\"",
         {"error: FILE: object Level1/Counter: unknown component type \"GenericCount\" (did you mean "
          "\"GenericCounter\"?)",
          "error: FILE: object Level1/Special/Dirt: field onenable.managerevent: call 0 (GenericCounter.doit): "
          "Level1/Counter has no GenericCounter",
          "error: FILE: object Level1/Spot2/Dirt: field onenable.managerevent: call 0 (GenericCounter.doit): "
          "Level1/Counter has no GenericCounter"}},
        {"tag by case",
         "\"Tag\": \"Ground\"",
         "\"Tag\": \"ground\"",
         {"warning: FILE: object Level1/Player: field DigGround.Tag: no object of the scene carries the tag \"ground\" "
          "(did you mean \"Ground\"? tags are told apart by case)"}},
        {"trigger without a tag",
         "{ \"name\": \"Counter\",",
         gate + R"({ "type": "GenericTriggerEnter" } ] }, { "name": "Counter",)",
         {"warning: FILE: object Level1/Gate: field GenericTriggerEnter.Tag: empty: no object's contact starts it"}},
        {"a tag nobody carries",
         "{ \"name\": \"Counter\",",
         gate + R"({ "type": "GenericTriggerEnter", "Tag": "Worker" } ] }, { "name": "Counter",)",
         {"warning: FILE: object Level1/Gate: field GenericTriggerEnter.Tag: no object of the scene carries the tag "
          "\"Worker\""}},
        {"no doit for the counter",
         "\"GenericCounter.doit\"",
         "\"GenericCounter.makeshift\"",
         {"warning: FILE: object Level1/Counter: field GenericCounter.total: 2, but the calls of GenericCounter.doit "
          "wired in Level1 add at most 0: the count cannot reach the total"}},
        {"never switched on",
         "\"target\": \"@Level1/Truck\", \"call\": \"GameObject.SetActive\"",
         "\"target\": \"@Level1/Counter\", \"call\": \"GameObject.SetActive\"",
         {"warning: FILE: object Level1/Truck: starts inactive, and no event list, button or task ever switches it "
          "on"}},
        {"marker under the ground",
         "\"position\": [-2, 0.2, 0]",
         "\"position\": [-2, -4.2, 0]",
         {"warning: FILE: object Level1/Special: the work spot is below the ground (y = -4.2)",
          "warning: " + content +
              "/templates/DigSpot.json: object Level1/Special/Marker: the marker is below the "
              "ground (y = -3.4)"}},
        {"work spot and marker inside a wall",
         "{ \"name\": \"Counter\",",
         R"({ "name": "Wall", "position": [2, 1, 0], "components": [ { "type": "BoxCollider", "size": [3, 2, 3] } ] },
            { "name": "Counter",)",
         {"warning: FILE: object Level1/Spot2: the work spot is inside the solid collider of Level1/Wall",
          "warning: " + content +
              "/templates/DigSpot.json: object Level1/Spot2/Marker: the marker is inside the solid "
              "collider of Level1/Wall"}},
        {"a button no canvas draws",
         "{ \"name\": \"Counter\",",
         R"({ "name": "Lever", "components": [ { "type": "Button" } ] }, { "name": "Counter",)",
         {"warning: FILE: object Level1/Lever: field Button: no Canvas above it: nothing draws it, so no player "
          "reaches it"}},
        {"a level not listed",
         "{ \"name\": \"Level1\", \"active\": false, \"children\": [",
         "{ \"name\": \"Level2\", \"active\": false }, { \"name\": \"Level1\", \"active\": false, \"children\": [",
         {"warning: FILE: object Level2: starts inactive, and no event list, button or task ever switches it on",
          "warning: FILE: object Level2: a level root of the scene, but LevelManager.Levels does not list it: no "
          "player reaches it"}},
    };
    const fs::path dir = fs::temp_directory_path() / ("gw-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Slip& slip : slips) {
        ASSERT_NE(skeleton.find(slip.from), std::string::npos) << slip.name; // else the case checks the clean level
        const std::string file = (dir / "level.json").string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the check reads it. Opening truncates the file, which lets all cases use the
        // same name. The test for an empty `from` keeps the unedited case away from `replaced`,
        // which could not finish with it.
        std::ofstream(file) << (slip.from.empty() ? skeleton : replaced(skeleton, slip.from, slip.to));
        std::vector<std::string> got;
        // The file's path differs from run to run, so it is turned into FILE before comparing. The
        // severity is a flag of the line, not part of its text, and is put in front here.
        for (const CheckLine& line : checkContentFile(content, file))
            got.push_back((line.error ? "error: " : "warning: ") + replaced(line.text, file, "FILE"));
        // Compares the whole lists: a missing line, an additional one or another order fails the
        // case. That is how the cases with no lines show that comments and the shipped panel raise
        // nothing.
        EXPECT_EQ(got, slip.lines) << slip.name;
    }
    fs::remove_all(dir);
}

// Names a designer gets slightly wrong come back with what they meant, or
// with the names there are.
TEST(ContentCheck, NearNamesOfTemplatesMaterialsAndChildren) {
    const std::string skeleton = readAll(GW_SOURCE_DIR "/tests/scenarios/levels/skeleton.json");
    // Here `says` is only a part of the output, unlike the full lists of the slips test. The
    // material case ends at "materials: " so that adding a material to the shipped content does
    // not break it.
    const struct {
        std::string from, to, says;
    } cases[] = {
        {"\"template\": \"Site/Truck\"", "\"template\": \"Truck\"",
         "no template named \"Truck\" (did you mean \"Site/Truck\"?)"},
        {"\"digBtn\": \"@Level1/HUD/btnDig\"", "\"digBtn\": \"@Level1/HUD/Lever\"",
         "\"Level1/HUD\" has no child \"Lever\" (its children: \"Track\", \"Progress\", \"CountBack\", \"Count\", "
         "\"btnDig\")"},
        {"\"name\": \"Counter\", \"components\": [",
         "\"name\": \"Counter\", \"components\": [ { \"type\": \"MeshRenderer\", \"material\": \"Fencing\" },",
         "unknown material \"Fencing\" (not in " + content + "/materials.json; materials: "},
    };
    const fs::path dir = fs::temp_directory_path() / ("gw-check-near-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "level.json").string();
    for (const auto& c : cases) {
        ASSERT_NE(skeleton.find(c.from), std::string::npos) << c.from;
        std::ofstream(file) << replaced(skeleton, c.from, c.to);
        std::string all;
        // All lines are joined because an edit may cause others besides the one looked for; only
        // the presence of `says` counts.
        for (const CheckLine& line : checkContentFile(content, file)) all += line.text + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
    }
    fs::remove_all(dir);
}

// Templates that hold themselves, or many copies of each other, end in error
// lines, never in a walk without end.
TEST(ContentCheck, TemplatesThatHoldThemselvesAreToldAndTheCheckEnds) {
    // Loop holds a copy of itself and a Wide, and Wide holds twenty copies of Wide. The second is
    // the harder one: each level multiplies the copies by 20, so five levels down there would
    // already be 3,200,000. A limit on depth alone would still leave a very long walk.
    const fs::path dir = fs::temp_directory_path() / ("gw-check-loop-" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    std::ofstream((dir / "templates/Loop.json").string())
        << R"({"name": "Loop", "children": [{"name": "A", "template": "Loop"}, {"name": "B", "template": "Wide"}]})";
    std::string wide = R"({"name": "Wide", "children": [)";
    // Writes the children C0 to C19, with a comma before each but the first.
    for (int i = 0; i < 20; ++i)
        wide += (i ? "," : "") + std::string(R"({"name": "C)") + std::to_string(i) + R"(", "template": "Wide"})";
    std::ofstream((dir / "templates/Wide.json").string()) << wide + "]}";
    std::ofstream((dir / "scenes/Level.json").string()) << R"({"objects": [{"name": "Root", "template": "Loop"}]})";
    std::ostringstream out, err;
    // The temporary folder is both what is checked and the content folder in which the templates
    // are found. Status 1 says that errors were reported; reaching this line's result at all shows
    // that the walk ended.
    EXPECT_EQ(runContentCheck({dir.string()}, dir.string(), {}, out, err), 1);
    EXPECT_NE(out.str().find("contains itself"), std::string::npos) << out.str();
    fs::remove_all(dir);
}

// A template that names its own parts by their path from the scene's root
// works only where the scene happens to put its copy: each such reference is
// told where it is written, with the relative form, which then loads clean.
TEST(ContentCheck, ATemplateNamingItsOwnPartsFromTheRootIsToldTheRelativeForm) {
    const fs::path dir = fs::temp_directory_path() / ("gw-check-own-" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    // Follows the closing quote of a target: it completes the call and closes both the call's
    // object and its event list.
    const std::string on = R"(, "call": "GameObject.SetActive", "arg": true}])";
    // Writes the Post and Pen templates and the Farm scene anew, with the three references to Gate
    // as given: `root` stands on Pen itself, `child` on its Lever, and `nested` in Pen's override
    // for the Cap inside the nested Post. The scene has an object tagged "Player" and the calls
    // switch Gate on, because a tag nobody carries or an object never switched on would bring
    // warnings of its own.
    auto write = [&](const std::string& root, const std::string& child, const std::string& nested) {
        // Cap needs an onenable of its own here, since Pen's override sets a field of that
        // component.
        std::ofstream((dir / "templates/Post.json").string())
            << R"({"name": "Post", "children": [{"name": "Cap", "components": [{"type": "onenable"}]}]})";
        std::ofstream((dir / "templates/Pen.json").string())
            << R"({"name": "Pen", "components": [{"type": "onenable", "managerevent": [{"target": ")" + root + "\"" +
                   on + R"(}],
                  "children": [
                    {"name": "Gate", "active": false},
                    {"name": "Lever", "components": [{"type": "BoxCollider", "isTrigger": true},
                      {"type": "GenericTriggerEnter", "Tag": "Player", "Call": [{"target": ")" +
                   child + "\"" + on + R"(}]},
                    {"name": "Post", "template": "Post",
                     "overrides": {"Cap:onenable.managerevent": [{"target": ")" +
                   nested + "\"" + on + R"(}}]})";
        // The scene's own root paths into the copy are the scene's to write.
        std::ofstream((dir / "scenes/Farm.json").string()) << R"({"objects": [{"name": "Player", "tag": "Player"},
                              {"name": "Farm", "children": [{"name": "Pen", "template": "Pen"}],
                               "components": [{"type": "onenable", "managerevent": [{"target": "@Farm/Pen/Gate")" +
                                                                  on + R"(}]}]})";
    };
    // Only the scene is checked, yet the expected lines name Pen.json: a reference is told in the
    // file where it is written. The temporary folder is replaced by DIR to make the paths
    // comparable.
    auto lines = [&] {
        std::vector<std::string> got;
        for (const CheckLine& line : checkContentFile(dir.string(), (dir / "scenes/Farm.json").string()))
            got.push_back((line.error ? "error: " : "warning: ") + replaced(line.text, dir.string(), "DIR"));
        return got;
    };
    const std::string tail = " names a part of its own template by the path from the scene's root, which holds only "
                             "while the copy stands there under that name; written ";
    // The path resolves in this scene, because the copy does stand at Farm/Pen, so the lines are
    // warnings and not errors. The scene's own event list uses the same path and is not told,
    // which leaves three lines for four uses.
    write("@Farm/Pen/Gate", "@Farm/Pen/Gate", "@Farm/Pen/Gate");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "warning: DIR/templates/Pen.json: object Farm/Pen: reference \"@Farm/Pen/Gate\"" + tail +
                               "\"@./Gate\" it finds its part in any copy",
                           "warning: DIR/templates/Pen.json: object Farm/Pen/Lever: reference \"@Farm/Pen/Gate\"" +
                               tail + "\"@../Gate\" it finds its part in any copy",
                           "warning: DIR/templates/Pen.json: object Farm/Pen/Post/Cap: reference "
                           "\"@Farm/Pen/Gate\"" +
                               tail + "\"@../../Gate\" it finds its part in any copy",
                       }));
    // The same three places in relative form. Each step up depends on where the reference stands:
    // Pen finds Gate among its own children, Lever goes up once to Pen, and Cap goes up twice,
    // through Post to Pen. These are the forms the warnings proposed, and they must give no line
    // at all.
    write("@./Gate", "@../Gate", "@../../Gate");
    EXPECT_EQ(lines(), std::vector<std::string>{});
    fs::remove_all(dir);
}

// The statuses seen here are 0 when no error was found, 1 when there was an error, a path that
// does not exist or, with --strict, a warning, and 2 for an unknown flag.
TEST(ContentCheck, TheShippedContentHasNoErrorAndTheExitStatusTellsErrors) {
    std::ostringstream out, err;
    EXPECT_EQ(runContentCheck({content}, content, contentPath, out, err), 0) << out.str();
    EXPECT_EQ(out.str().find("error: "), std::string::npos) << out.str();
    // Nor a warning: what the checker asks of a designer, the shipped levels do.
    out.str("");
    // With --strict a warning alone gives status 1, as warned.json shows below, so 0 here means
    // the shipped content has neither errors nor warnings.
    EXPECT_EQ(runContentCheck({"--strict", content}, content, contentPath, out, err), 0) << out.str();

    const fs::path dir = fs::temp_directory_path() / ("gw-check-status-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The comma between the two objects is left out, which makes the file invalid JSON and so an
    // error.
    std::ofstream((dir / "broken.json").string()) << "{\"objects\": [ {\"name\": \"A\"} {\"name\": \"B\"} ]}";
    // Valid, but its trigger has no Tag, which is a warning only. The same file therefore gives 0
    // without --strict and 1 with it.
    std::ofstream((dir / "warned.json").string())
        << R"({"objects": [{"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                          {"type": "GenericTriggerEnter"}]}]})";
    out.str("");
    EXPECT_EQ(runContentCheck({(dir / "broken.json").string()}, content, contentPath, out, err), 1);
    EXPECT_EQ(runContentCheck({(dir / "warned.json").string()}, content, contentPath, out, err), 0);
    EXPECT_EQ(runContentCheck({"--strict", (dir / "warned.json").string()}, content, contentPath, out, err), 1);
    EXPECT_EQ(runContentCheck({(dir / "nothing-here").string()}, content, contentPath, out, err), 1);
    EXPECT_EQ(runContentCheck({"--stric"}, content, contentPath, out, err), 2);
    // Hostile documents are errors, one line each, never a crash.
    out.str("");
    // The output is emptied first so that the search below sees this run alone. Finding "check: "
    // right after a line break shows that the run went on to print that line after at least one
    // other, instead of stopping at a bad document.
    EXPECT_EQ(runContentCheck({GW_CORPORA_DIR}, content, contentPath, out, err), 1);
    EXPECT_NE(out.str().find("\ncheck: "), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
} // namespace gw
