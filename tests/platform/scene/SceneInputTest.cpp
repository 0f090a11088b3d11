// Bad scene input: each problem is one error line naming the file, the object
// and the field, and the rest of the scene loads. Hostile files never crash.
#include "SceneTestComponents.h"
#include "platform/scene/JsonFile.h"

#include <cmath>
#include <filesystem>
#include <set>

namespace gw::test {
namespace {

using Strings = std::vector<std::string>;

// An object that every table case carries beside the bad part.
const std::string ok = R"({"name": "Ok", "components": [{"type": "Probe", "value": 5}]})";

// The tested part goes in front of the Ok object, so finding Ok afterwards proves that reading
// went on past the fault. The argument may hold several objects with commas between them, as the
// case that adds a B beside its A does.
std::string scene(const std::string& object) { return R"({"objects": [)" + object + ", " + ok + "]}"; }

// Builds one chain with a single child per level: nestedChildren(2) gives L, inside it L, inside
// that Bottom, so the chain is levels + 1 objects deep. Each level opens an object and an array,
// so the JSON nesting grows by two per level while the object depth grows by one.
std::string nestedChildren(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "Bottom"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// "L/L/L..." with `n` parts: the path of the deepest object that is kept.
std::string chainOf(const std::string& name, int n) {
    // The first name stands before the loop so that no slash leads the path: chainOf("L", 3) gives
    // L/L/L. An n of 0 or less still gives one part.
    std::string path = name;
    for (int i = 1; i < n; ++i) path += "/" + name;
    return path;
}

// One row of the table that both parameterized tests run over. The constructor supplies the
// defaults, so a row that gives exact error lines and expects Ok to load can stop after the lines.
// When prefixOnly is set, the lines member is not looked at.
struct BadInput {
    BadInput(const char* name, std::string text, Strings lines, bool okLoads = true, std::string prefixOnly = {})
        : name(name), text(std::move(text)), lines(std::move(lines)), okLoads(okLoads),
          prefixOnly(std::move(prefixOnly)) {}
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as googletest demands.
    const char* name;
    std::string text;
    Strings lines;          // the error lines, exactly
    bool okLoads;           // the object beside the bad part is there, its field set
    std::string prefixOnly; // when set: one error line starting with this text
};

// googletest finds this function through the argument's namespace and uses it to print a
// parameter. Without it, a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Each row pairs a text with what the reader must say about it. Rows with a prefix end in parser
// wording or a position that the test does not pin down; the other rows must match to the letter.
std::vector<BadInput> badInputs() {
    // A fault found inside a template is reported under that template file's full path, while a
    // fault in the scene's own text starts with bad.json. The expected lines of the Loop cases
    // therefore begin with this folder.
    const std::string t = fixtureDir() + "/templates/";
    // Two rows test separate depth limits. With 100 levels the JSON nests about 200 deep, under
    // the 512 bound, so only objects past level 64 are dropped and Ok loads. With 20000 levels the
    // document itself is refused and nothing loads. Likewise 1e300 is a valid double but no float,
    // and 18446744073709551615 fits an unsigned 64-bit number but not Probe.value.
    return {
        {"NotJson", R"({"objects": [)" + ok, {}, false, "bad.json: not valid JSON: parse error at line 1, column "},
        {"NotASceneDocument", "[1, 2]", {"bad.json: expects {\"objects\": [OBJECT, ...]}"}, false},
        {"UnknownComponentType",
         scene(R"({"name": "A", "components": [{"type": "Nope", "value": 1}, {"type": "Tally", "total": 2}]})"),
         {"bad.json: object A: unknown component type \"Nope\""}},
        {"UnknownField",
         scene(R"({"name": "A", "components": [{"type": "Probe", "nope": 1, "value": 3}]})"),
         {"bad.json: object A: field Probe.nope: unknown field (did you mean \"note\"?)"}},
        {"WrongValueType",
         scene(R"({"name": "A", "components": [{"type": "Probe", "value": "three"}]})"),
         {"bad.json: object A: field Probe.value: expects an integer, got the text \"three\"; keeps 0"}},
        {"WrongTransform",
         scene(R"({"name": "A", "position": [1, "x", 3]})"),
         {"bad.json: object A: field position: expects an array of 3 numbers, got the text \"x\" at entry 1; keeps "
          "[0,0,0]"}},
        {"WrongEnumeration",
         scene(R"({"name": "A", "components": [{"type": "Probe", "mode": "Asleep"}]})"),
         {"bad.json: object A: field Probe.mode: unknown value \"Asleep\" (one of \"Idle\", \"Busy\", \"Done\"); keeps "
          "\"Idle\""}},
        {"UnresolvedReference",
         scene(R"({"name": "A", "components": [{"type": "Probe", "target": "@Nowhere"}]})"),
         {"bad.json: object A: field Probe.target: reference \"@Nowhere\" does not resolve"}},
        {"UnresolvedEventTarget",
         scene(
             R"({"name": "A", "components": [{"type": "Probe", "Call": [{"target": "@./Gone", "call": "Probe.bump"}]}]})"),
         {"bad.json: object A: field Probe.Call: reference \"@./Gone\" does not resolve"}},
        {"ReferenceWithoutTheComponent",
         scene(R"({"name": "A", "components": [{"type": "Probe", "peer": "@B"}]}, {"name": "B"})"),
         {"bad.json: object A: field Probe.peer: \"@B\" has no Probe"}},
        {"TemplateMissing",
         scene(R"({"name": "A", "template": "Missing"})"),
         {"bad.json: object A: field template: no template named \"Missing\"; templates: Broken, Loop, LoopA, LoopB, "
          "Pad, Spot, Wired"}},
        {"TemplateNotJson",
         scene(R"({"name": "A", "template": "Broken"})"),
         {},
         true,
         "bad.json: object A: field template: " + t + "Broken.json: not valid JSON: parse error at line 1"},
        {"TemplateNameLeavesTheFolder",
         scene(R"({"name": "A", "template": "../scenes/First"})"),
         {"bad.json: object A: field template: \"../scenes/First\" is not a template name"}},
        {"TemplateContainsItself",
         scene(R"({"name": "A", "template": "Loop"})"),
         {t + "Loop.json: object A/Inner: field template: template \"Loop\" contains itself (Loop -> Loop); skipped"}},
        {"TemplatesContainEachOther",
         scene(R"({"name": "A", "template": "LoopA"})"),
         {t + "LoopB.json: object A/B/A: field template: template \"LoopA\" contains itself (LoopA -> LoopB -> "
              "LoopA); skipped"}},
        {"OverrideOfAMissingChild",
         scene(R"({"name": "A", "template": "Pad", "overrides": {"Nope:Tally.total": 1}})"),
         {"bad.json: object A: override \"Nope:Tally.total\": no child \"Nope\""}},
        {"IntegerBeyond64Bits",
         scene(R"({"name": "A", "components": [{"type": "Probe", "value": 18446744073709551615}]})"),
         {"bad.json: object A: field Probe.value: integer out of range; keeps 0"}},
        {"NumberBeyondAFloat",
         scene(R"({"name": "A", "position": [1e300, 0, 0]})"),
         {"bad.json: object A: field position: expects an array of 3 numbers, got a number beyond a float at entry 0; "
          "keeps [0,0,0]"}},
        {"OverrideOfAMissingComponent",
         scene(R"({"name": "A", "template": "Pad", "overrides": {"Edge:Tally.total": 1}})"),
         {"bad.json: object A/Edge: field Tally.total: the object has no Tally"}},
        {"OverrideOfTheWrongType",
         scene(R"({"name": "A", "template": "Pad", "overrides": {"Tally.total": "x"}})"),
         {"bad.json: object A: field Tally.total: expects an integer, got the text \"x\"; keeps 5"}},
        {"EntryNotAnObject",
         R"({"objects": [3, )" + ok + "]}",
         {"bad.json: objects entry 0: expects an object {\"name\": ...}"}},
        {"NameMissing",
         scene(R"({"tag": "T"})"),
         {"bad.json: objects entry 0: field name: missing; the object is named \"GameObject\""}},
        {"UnknownKey",
         scene(R"({"name": "A", "colour": "red"})"),
         {"bad.json: object A: unknown key \"colour\" skipped"}},
        {"ObjectsNestedTooDeep",
         scene(nestedChildren(100)),
         {"bad.json: object " + chainOf("L", SceneReader::maxObjectDepth) +
          ": field children: objects nested deeper than 64 levels are skipped"}},
        {"DocumentNestedTooDeep", scene(nestedChildren(20000)), {"bad.json: nested deeper than 512 levels"}, false},
    };
}

// The parameter comes in through WithParamInterface because SceneTest already brings the
// googletest base class; TestWithParam would add a second one.
struct SceneInputTest : SceneTest, ::testing::WithParamInterface<BadInput> {};

TEST_P(SceneInputTest, OneErrorLineAndTheRestLoads) {
    const BadInput& c = GetParam();
    Scene& s = ctx.addScene("Bad", -1);
    scenes.reader().loadSceneText(s, c.text, "bad.json");
    Strings lines = errors();
    if (!c.prefixOnly.empty()) {
        // Must stop the test here when the count is wrong, since the next line reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        // rfind with position 0 can match at the very start and nowhere else, so a result of 0
        // means that the line begins with the prefix.
        EXPECT_EQ(lines[0].rfind(c.prefixOnly, 0), 0u) << lines[0];
    } else {
        // Compares the whole list, so an additional line, a missing one or another order fails as
        // well as a wrong text.
        EXPECT_EQ(lines, c.lines);
    }
    if (c.okLoads) {
        ASSERT_TRUE(at("Ok")) << "the rest of the scene loads";
        // The default of value is 0, as the "keeps 0" lines show, so 5 proves that the field was
        // read and not just the object made.
        EXPECT_EQ(at("Ok")->value, 5);
    } else {
        // A document refused as a whole must leave no partial scene. In NotJson the Ok object is
        // complete before the text breaks off, and even that one may not stay behind.
        EXPECT_TRUE(s.roots().empty());
    }
}

// Scene text is read as a stream, root by root; a document parsed whole goes
// through the same building. Both give the same lines in the same order.
TEST_P(SceneInputTest, AStreamedReadTellsWhatAWholeDocumentTells) {
    const BadInput& c = GetParam();
    Scene& streamed = ctx.addScene("Streamed", -1);
    scenes.reader().loadSceneText(streamed, c.text, "bad.json");
    // Taken before the second read so that each list holds the lines of one read. The comparison
    // further down relies on errors() giving just what was logged since the previous call.
    Strings fromStream = errors();
    nlohmann::json document;
    std::string why;
    Scene& whole = ctx.addScene("Whole", -1);
    // parseJsonText only hands back the reason, so the test logs it with the file name in front,
    // the form the streamed read uses. The scene named Whole then stays empty, and the streamed
    // one must be empty too.
    if (parseJsonText(c.text, document, why))
        scenes.reader().loadSceneDocument(whole, document, "bad.json");
    else
        log.error("bad.json: " + why);
    EXPECT_EQ(errors(), fromStream);
    EXPECT_EQ(whole.roots().size(), streamed.roots().size());
}

// The name generator puts the row's name into the test name, so a single case can be picked with a
// filter. Each row runs through both tests above.
INSTANTIATE_TEST_SUITE_P(Cases, SceneInputTest, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

// What the bad parts leave behind, beyond the error line.
TEST_F(SceneTest, BadPartsAreSkippedAndTheGoodPartsKept) {
    Scene& s = ctx.addScene("Bad", -1);
    scenes.reader().loadSceneText(s, R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "Probe", "value": "x", "note": "kept",
                                      "target": "@Nowhere", "peer": "@B"}]},
        {"name": "B", "template": "Missing", "tag": "Still", "children": [{"name": "Child"}]},
        {"name": "C", "template": "Loop"},
        {"name": "D", "template": "Pad", "overrides": {"Tally.total": "x"}}
    ]})",
                                  "bad.json");
    Strings lines = errors();
    // Four lines come from A (the unknown type, the text in value, the target that does not
    // resolve, and the peer, since B exists but has no Probe), and one each from B, C and D.
    EXPECT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
    Probe* a = at("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, 0) << "a value of the wrong type leaves the default";
    EXPECT_EQ(a->note, "kept");
    EXPECT_FALSE(a->target) << "an unresolved reference is none";
    EXPECT_FALSE(a->peer);
    EXPECT_EQ(find("B")->tag, "Still") << "an instance of a missing template keeps its own part";
    EXPECT_TRUE(find("B/Child"));
    // The object that names the repeated template is still made; only the template's content is
    // left out. So C gets its Inner, and Inner gets no Inner of its own.
    EXPECT_TRUE(find("C/Inner")) << "recursion stops at the repeated template";
    EXPECT_FALSE(find("C/Inner/Inner"));
    EXPECT_EQ(at<Tally>("D")->total, 5) << "an override of the wrong type leaves the template's value";
}

// A reference field given a value of the wrong kind over an earlier value (an
// instance over its template, an override over an entry) keeps the earlier
// value, references resolved, and never reads freed storage.
TEST_F(SceneTest, AWrongKindOfReferenceValueKeepsTheEarlierValue) {
    Scene& s = ctx.addScene("Bad", -1);
    scenes.reader().loadSceneText(s, R"({"objects": [
        {"name": "S1", "template": "Spot", "overrides": {"Probe.target": 5, "Probe.Call": [7]}},
        {"name": "S2", "template": "Spot", "components": [{"type": "Probe", "target": false, "Call": "x"}]},
        {"name": "S3", "children": [{"name": "Leaf"}],
         "components": [{"type": "Probe", "items": ["@./Leaf", "@."]}], "overrides": {"Probe.items": [3]}}
    ]})",
                                  "bad.json");
    // One line per wrong value: target and Call in S1, target and Call in S2, items in S3. S1
    // sends them through overrides and S2 through a component entry, so both ways of writing over
    // a template are covered.
    EXPECT_EQ(errors().size(), 5u);
    for (const char* spot : {"S1", "S2"}) {
        const std::string marker = std::string(spot) + "/Marker";
        // The kept reference must lead to the Marker inside this instance. S1 and S2 come from one
        // template, so a reference shared between them would fail for at least one.
        EXPECT_EQ(at(spot)->target.get(), find(marker)) << spot;
        // The list keeps its single entry: the wrong value neither empties it nor adds to it.
        ASSERT_EQ(at(spot)->Call.entries.size(), 1u) << spot;
        at(spot)->Call.fire();
        EXPECT_EQ(at(marker)->value, 11) << spot << ": the template's list, wired into the instance";
    }
    // The earlier value here comes from the object's own component entry and not from a template.
    // "@./Leaf" and "@." are resolved from the object that holds the field, giving the child and
    // S3 itself in the order written.
    EXPECT_EQ(at("S3")->items, (std::vector<Ref<GameObject>>{find("S3/Leaf"), find("S3")}));
}

TEST_F(SceneTest, ObjectsDeeperThanTheBoundAreSkipped) {
    Scene& s = ctx.addScene("Deep", -1);
    scenes.reader().loadSceneText(s, scene(nestedChildren(100)), "deep.json");
    // The chain has 101 objects and the bound keeps 64, yet the 37 dropped ones give a single
    // line, because the descent ends at the first object that is too deep.
    EXPECT_EQ(errors().size(), 1u);
    int depth = 0;
    // Walks down the first children and counts the root as level 1. The loop ends when child(0)
    // gives null for an object without children.
    for (GameObject* o = s.roots().front().get(); o; o = o->child(0)) ++depth;
    EXPECT_EQ(depth, SceneReader::maxObjectDepth);
    EXPECT_TRUE(at("Ok"));
}

// Every case of a JSON parsing test suite, fed as a scene file: none is a scene,
// so each is one error line and an empty scene, and none crashes.
TEST_F(SceneTest, HostileJsonFilesNeverCrash) {
    std::filesystem::path dir = std::string(GW_CORPORA_DIR) + "/json-test-suite/test_parsing";
    // Stops with the path in the message; going on would make directory_iterator throw on a
    // missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().string();
        Scene& s = ctx.addScene(entry.path().filename().string(), -1);
        scenes.reader().loadScene(s, file);
        Strings lines = errors();
        ASSERT_EQ(lines.size(), 1u) << file;
        // The file is passed by its full path, and the error line must start with that path as
        // given.
        EXPECT_EQ(lines[0].rfind(file + ": ", 0), 0u) << lines[0];
        EXPECT_TRUE(s.roots().empty()) << file;
        // Each file gets a scene of its own and gives it up again, so nothing left by one file can
        // affect the next.
        ctx.unloadScene(s);
        ++files;
    }
    // Guards against a pass that tested nothing: an empty folder would run the loop zero times and
    // meet no failure.
    EXPECT_GT(files, 300);
}

// Values equal and of the same kinds all the way down (an unsigned 5 is not a
// signed 5 nor 5.0 for the fields that read them).
bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
    // Has to come before the value comparison, because the library's == treats numbers of
    // different kinds as equal, such as an integer 5 and a float 5.0.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Both objects keep their keys sorted, so walking them side by side pairs equal keys
        // whatever their order in the text. The size check above keeps the second iterator from
        // running past its end.
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (it.key() != jt.key() || !sameValue(it.value(), jt.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    // NaN is not equal to itself, so two NaN floats are accepted as the same by a separate test.
    return a == b || (a.is_number_float() && std::isnan(a.get<double>()) && std::isnan(b.get<double>()));
}

// A streamed scene list reads each case of a JSON parsing test suite, and
// some plain ones, as the whole-document parser does: the same elements of
// the same kinds, or the same failure text.
TEST(JsonListStream, ReadsEveryDocumentAsTheWholeDocumentParserDoes) {
    // The plain row crosses the limits between number kinds: 18446744073709551615 is the largest
    // unsigned 64-bit value and the next number no longer fits. It also repeats a key inside one
    // object. "broken at the end" fails only after complete elements have been read.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", R"({"objects": [{"a": [1, -2, 3.5, -0, 18446744073709551615, 18446744073709551616, 1E2, -0.0]},
                     "t\"\\\/\b\f\n\r\t", true, false, null, {"k": 1, "k": 2}], "x": {"y": []}})"},
        {"empty", R"({"objects": []})"},
        {"twice", R"({"objects": [1], "objects": [2]})"},
        {"not a list", R"({"objects": 3})"},
        {"broken at the end", R"({"objects": [{"a": 1}, {"b": 2}]  x)"},
        {"unicode", R"({"objects": ["\u00e9", "é"]})"},
    };
    std::filesystem::path dir = std::string(GW_CORPORA_DIR) + "/json-test-suite/test_parsing";
    // Without the folder, this test still runs the cases written out above, unlike the hostile
    // file test, which fails.
    if (std::filesystem::is_directory(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string text, why;
            if (!readTextFile(entry.path().string(), text, why)) continue;
            cases.emplace_back(entry.path().filename().string(), text);
            // Wrapping puts the file's content where the element reader meets it, which a text
            // with no object at the top would not do. It can also change the verdict: "1, 2" is no
            // document by itself but makes a valid list of two.
            cases.emplace_back(entry.path().filename().string() + " in a list", "{\"objects\": [" + text + "]}");
        }
    for (const auto& [name, text] : cases) {
        nlohmann::json whole;
        std::string wholeWhy;
        const bool wholeOk = parseJsonText(text, whole, wholeWhy);
        std::vector<nlohmann::json> elements;
        JsonListShape shape;
        std::string why;
        // The second callback empties what was collected. When the reader has to begin again after
        // handing over some elements, they arrive anew and would otherwise be counted twice.
        const bool ok = streamJsonList(
            text, "objects", [&](nlohmann::json& e) { elements.push_back(e); }, [&] { elements.clear(); }, shape, why);
        ASSERT_EQ(ok, wholeOk) << name << ": " << why;
        if (!ok) {
            // Elements already handed over before the failure are not looked at; only the reason
            // has to agree.
            EXPECT_EQ(why, wholeWhy) << name;
            continue;
        }
        EXPECT_EQ(shape.topIsObject, whole.is_object()) << name;
        if (!whole.is_object()) continue;
        std::set<std::string> others;
        for (auto it = whole.begin(); it != whole.end(); ++it)
            if (it.key() != "objects") others.insert(it.key());
        EXPECT_EQ(shape.otherKeys, others) << name;
        auto list = whole.find("objects");
        // A parsed document keeps one value per key, so for a text with "objects" twice it cannot
        // serve as the measure and the elements are not compared. When the key occurs once but is
        // no array, as in {"objects": 3}, the check inside requires that the shape does not report
        // an array.
        if (shape.listCount != 1 || list == whole.end() || !list->is_array()) {
            EXPECT_FALSE(shape.listCount == 1 && shape.listIsArray) << name;
            continue;
        }
        // Equal sizes must be certain before the loop uses one index for both lists.
        ASSERT_EQ(elements.size(), list->size()) << name;
        for (std::size_t i = 0; i < elements.size(); ++i)
            EXPECT_TRUE(sameValue(elements[i], (*list)[i]))
                << name << ": " << elements[i].dump() << " vs " << (*list)[i].dump();
    }
}

// Faults of several roots, of structure and of values, and references across
// roots: a streamed read reports them in the order a whole document does
// (structure of every root, then values, then references), and a text whose
// end is broken builds nothing and tells only that.
TEST_F(SceneTest, AStreamedReadOfManyRootsKeepsTheOrderOfTheLines) {
    // Unknown keys stand both before and after the list, and the entry 7 is no object, so the text
    // has faults at each stage of building.
    const std::string text = R"({"extra": 1, "objects": [
        {"name": "A", "components": [{"type": "Probe", "value": "x", "target": "@B"}]},
        {"name": "B", "colour": 1, "components": [{"type": "Probe", "speed": "y", "peer": "@Nowhere"}]},
        7,
        {"name": "C", "components": [{"type": "Nope"}, {"type": "Probe", "mode": "Odd"}]}
    ], "another": []})";
    Scene& streamed = ctx.addScene("Streamed", -1);
    scenes.reader().loadSceneText(streamed, text, "many.json");
    Strings fromStream = errors();
    // The two key lines come first and in sorted order, although "another" follows the list in the
    // text. Entry 2 counts the position in the array, skipped entries included. The "@B" in A
    // gives no line, because references are resolved only after every root exists.
    EXPECT_EQ(fromStream,
              (Strings{"many.json: unknown key \"another\" skipped", "many.json: unknown key \"extra\" skipped",
                       "many.json: object B: unknown key \"colour\" skipped",
                       "many.json: objects entry 2: expects an object {\"name\": ...}",
                       "many.json: object C: unknown component type \"Nope\"",
                       "many.json: object A: field Probe.value: expects an integer, got the text \"x\"; keeps 0",
                       "many.json: object B: field Probe.speed: expects a number, got the text \"y\"; keeps 1",
                       "many.json: object C: field Probe.mode: unknown value \"Odd\" (one of \"Idle\", \"Busy\", "
                       "\"Done\"); keeps \"Idle\"",
                       "many.json: object B: field Probe.peer: reference \"@Nowhere\" does not resolve"}));
    // Four entries give three roots, since the 7 leaves no object behind, so C is at index 2.
    ASSERT_EQ(streamed.roots().size(), 3u);
    EXPECT_EQ(streamed.roots()[0]->getComponent<Probe>()->target.get(), streamed.roots()[1].get());

    nlohmann::json document;
    std::string why;
    ASSERT_TRUE(parseJsonText(text, document, why));
    Scene& whole = ctx.addScene("Whole", -1);
    scenes.reader().loadSceneDocument(whole, document, "many.json");
    EXPECT_EQ(errors(), fromStream);

    Scene& broken = ctx.addScene("Broken", -1);
    // Cuts the final "]}", which leaves the array of "another" open. All four entries are complete
    // by then, so a reader that built roots as it went would leave some behind.
    scenes.reader().loadSceneText(broken, text.substr(0, text.size() - 2), "many.json");
    Strings lines = errors();
    // None of the nine faults listed above may show up beside the parse error.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("many.json: not valid JSON: ", 0), 0u) << lines[0];
    EXPECT_TRUE(broken.roots().empty());

    // Text the quick reader leaves to the full parser after some roots: every
    // root once, with its faults told once.
    Scene& accented = ctx.addScene("Accented", -1);
    scenes.reader().loadSceneText(accented, R"({"objects": [{"name": "A", "bad": 1}, {"name": "Z\u00e9"}]})",
                                  "accented.json");
    EXPECT_EQ(errors(), Strings{"accented.json: object A: unknown key \"bad\" skipped"});
    ASSERT_EQ(accented.roots().size(), 2u);
    EXPECT_EQ(accented.roots()[1]->name, "Z\xc3\xa9");
}

} // namespace
} // namespace gw::test
