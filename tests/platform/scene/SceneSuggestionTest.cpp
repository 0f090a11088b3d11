// Error lines that tell what was meant: each misspelt name of a scene file
// gets the nearest valid one, and event lists are checked when the scene
// loads, with the file, the object and the field.
#include "SceneTestComponents.h"

namespace gw::test {
namespace {

using Strings = std::vector<std::string>;

// Wraps the given objects in a scene text, loads it into a newly added scene and returns the error
// lines this caused. The callers count on errors() handing out only the lines since its last call,
// so each load is judged by itself. The scene stays loaded; a caller that needs it gone unloads
// it.
Strings loadText(SceneTest& t, const std::string& objects) {
    Scene& s = t.ctx.addScene("Typo", -1);
    // The last argument names the source in error lines, which is why the expected lines start
    // with "typo.json: ".
    t.scenes.reader().loadSceneText(s, R"({"objects": [)" + objects + "]}", "typo.json");
    return t.errors();
}

// Roots every case may refer to: a holder with a child, and a counter.
const std::string roots = R"({"name": "Holder", "children": [{"name": "KidOne", "children": [{"name": "Leaf"}]}]},
                             {"name": "Counter", "components": [{"type": "Tally"}]})";

// Runs one mistake per case through loadText and compares the whole list of lines, so a second
// line that merely follows from the first mistake fails the case too. The expected texts also
// depend on what the fixture offers: the template case spells out every known template name, and
// the field case lists the fields of Tally, so adding one of either changes these lines.
TEST_F(SceneTest, MisspeltNamesGetTheNearestValidOne) {
    // The reference cases show how the hint is picked. "@Holder/KidOen/Nope" is blamed on its
    // first part that fails, KidOen, not on Nope. "@Holder/Leaf" has nothing similar directly
    // below Holder, but a Leaf stands deeper, so the full path is offered. "@Holder/KidOne/Twig"
    // matches nothing anywhere, so the children of the last part that was found are listed.
    // "@Elsewhere" gets no hint at all.
    struct Case {
        // Printed only when the case fails, to tell which one it was.
        const char* what;
        // An owning string rather than a pointer, because the case with many siblings builds its
        // text at run time and the result has to outlive the lambda that made it.
        std::string object;
        std::string line; // the one error line
    } cases[] = {
        {"component type", R"({"name": "A", "components": [{"type": "Prboe"}]})",
         "typo.json: object A: unknown component type \"Prboe\" (did you mean \"Probe\"?)"},
        {"field, by case", R"({"name": "A", "components": [{"type": "Tally", "Total": 3}]})",
         "typo.json: object A: field Tally.Total: unknown field (did you mean \"total\"?)"},
        {"field of a record", R"({"name": "A", "components": [{"type": "Probe", "page": {"titel": "x"}}]})",
         "typo.json: object A: field Probe.page: unknown field \"titel\" (did you mean \"title\"?); keeps "
         "{\"count\":0,\"title\":\"\"}"},
        {"object key", R"({"name": "A", "postion": [0, 1, 0]})",
         "typo.json: object A: unknown key \"postion\" skipped (did you mean \"position\"?)"},
        {"enumeration value", R"({"name": "A", "components": [{"type": "Probe", "mode": "busy"}]})",
         "typo.json: object A: field Probe.mode: unknown value \"busy\" (did you mean \"Busy\"?); keeps \"Idle\""},
        {"template", R"({"name": "A", "template": "Sopt"})",
         "typo.json: object A: field template: no template named \"Sopt\" (did you mean \"Spot\"?); templates: "
         "Broken, Loop, LoopA, LoopB, Pad, Spot, Wired"},
        {"override child", R"({"name": "A", "template": "Spot", "overrides": {"Makrer:Probe.value": 2}})",
         "typo.json: object A: override \"Makrer:Probe.value\": no child \"Makrer\" (did you mean \"Marker\"?)"},
        {"override type", R"({"name": "A", "template": "Pad", "overrides": {"Taly.total": 2}})",
         "typo.json: object A: field Taly.total: the object has no Taly (did you mean \"Tally\"?)"},
        {"override field", R"({"name": "A", "template": "Pad", "overrides": {"Tally.totl": 2}})",
         "typo.json: object A: field Tally.totl: unknown field (did you mean \"total\"?)"},
        {"object property",
         R"({"name": "A", "template": "Pad", "overrides": {"Edge:Transform.localPositon": [1, 0, 0]}})",
         "typo.json: object A/Edge: field Transform.localPositon: unknown field (did you mean "
         "\"Transform.localPosition\"?)"},
        {"reference from a root, by case",
         R"({"name": "A", "components": [{"type": "Probe", "target": "@Holder/kidOne/Leaf"}]})",
         "typo.json: object A: field Probe.target: reference \"@Holder/kidOne/Leaf\" does not resolve (did you mean "
         "\"@Holder/KidOne/Leaf\"?)"},
        {"reference from a root, root mistyped",
         R"({"name": "A", "components": [{"type": "Probe", "target": "@Holdr"}]})",
         "typo.json: object A: field Probe.target: reference \"@Holdr\" does not resolve (did you mean \"@Holder\"?)"},
        {"reference, mistyped part before a missing one",
         R"({"name": "A", "components": [{"type": "Probe", "target": "@Holder/KidOen/Nope"}]})",
         "typo.json: object A: field Probe.target: reference \"@Holder/KidOen/Nope\" does not resolve: \"Holder\" has "
         "no child \"KidOen\" (did you mean \"KidOne\"?)"},
        {"reference with a missing part",
         R"({"name": "A", "components": [{"type": "Probe", "target": "@Holder/KidOne/Twig"}]})",
         "typo.json: object A: field Probe.target: reference \"@Holder/KidOne/Twig\" does not resolve: "
         "\"Holder/KidOne\" has no child \"Twig\" (its children: \"Leaf\")"},
        {"relative reference",
         R"({"name": "A", "children": [{"name": "Arm"}], "components": [{"type": "Probe", "target": "@./arm"}]})",
         "typo.json: object A: field Probe.target: reference \"@./arm\" does not resolve (did you mean \"@./Arm\"?)"},
        {"reference up and down",
         R"({"name": "A", "children": [{"name": "Arm", "components": [{"type": "Probe", "target": "@../Lge"}]}, {"name": "Leg"}]})",
         "typo.json: object A/Arm: field Probe.target: reference \"@../Lge\" does not resolve (did you mean "
         "\"@../Leg\"?)"},
        {"operation of an event list",
         R"({"name": "A", "components": [{"type": "Probe", "Call": [{"target": "@.", "call": "Probe.bmup"}]}]})",
         "typo.json: object A: field Probe.Call: call 0 (Probe.bmup): Probe has no operation bmup (did you mean "
         "\"bump\"?)"},
        {"type of an event list call",
         R"({"name": "A", "components": [{"type": "Probe", "Call": [{"target": "@.", "call": "Prob.bump"}]}]})",
         "typo.json: object A: field Probe.Call: call 0 (Prob.bump): A has no Prob (did you mean \"Probe\"?)"},
        {"field with nothing near", R"({"name": "A", "components": [{"type": "Tally", "speed": 1}]})",
         "typo.json: object A: field Tally.speed: unknown field (one of \"total\", \"enabled\")"},
        {"nothing near", R"({"name": "A", "components": [{"type": "Probe", "target": "@Elsewhere"}]})",
         "typo.json: object A: field Probe.target: reference \"@Elsewhere\" does not resolve"},
        {"reference to an object under another parent",
         R"({"name": "A", "components": [{"type": "Probe", "target": "@Holder/Leaf"}]})",
         "typo.json: object A: field Probe.target: reference \"@Holder/Leaf\" does not resolve: \"Holder\" has no "
         "child \"Leaf\" (did you mean \"@Holder/KidOne/Leaf\"?)"},
        {"relative reference to an object under another parent",
         R"({"name": "A", "children": [{"name": "Arm", "children": [{"name": "Hand"}]}],
             "components": [{"type": "Probe", "target": "@./Hand"}]})",
         "typo.json: object A: field Probe.target: reference \"@./Hand\" does not resolve (did you mean "
         "\"@./Arm/Hand\"?)"},
        {"template named as a component type", R"({"name": "A", "components": [{"type": "Spot"}]})",
         "typo.json: object A: unknown component type \"Spot\"; it is a template: give the object \"template\": "
         "\"Spot\""},
        {"component entry with a misspelt type key", R"({"name": "A", "components": [{"typ": "Probe"}]})",
         "typo.json: object A: components entry 0: field type: expects a component type name; \"typ\" is no key of "
         "a component entry (did you mean \"type\"?)"},
        {"siblings of the same name",
         R"({"name": "A", "children": [{"name": "Spot"}, {"name": "Arm"}, {"name": "Spot"}]})",
         "typo.json: object A: children 0 and 2 are both named \"Spot\"; a path reaches only the first (give "
         "siblings different names)"},
        {"many siblings, two of the same name",
         [] {
             // Writes C0 to C19, each followed by a comma, so the C3 added after the loop is child
             // 20 and the pair reported is 3 and 20. The lambda is called on the spot to give the
             // text as an initializer.
             std::string kids;
             for (int i = 0; i < 20; ++i) kids += R"({"name": "C)" + std::to_string(i) + R"("}, )";
             return R"({"name": "A", "children": [)" + kids + R"({"name": "C3"}]})";
         }(),
         "typo.json: object A: children 3 and 20 are both named \"C3\"; a path reaches only the first (give siblings "
         "different names)"},
        {"roots of the same name", R"({"name": "Counter"})",
         "typo.json: objects 0 and 2 are both named \"Counter\"; a path reaches only the first (give siblings "
         "different names)"},
    };
    for (const Case& c : cases) {
        // The object of the case comes before the shared roots, which makes it root 0, Holder root
        // 1 and Counter root 2. The case of two roots named Counter relies on this order when it
        // expects "objects 0 and 2".
        Strings lines = loadText(*this, c.object + ", " + roots);
        EXPECT_EQ(lines, Strings{c.line}) << c.what;
    }
}

// A file that is not valid JSON is one line: where the reader stopped, its
// words, and the slip a hand-written file most likely has there.
TEST_F(SceneTest, ABrokenFileNamesTheLikelySlip) {
    struct Case {
        const char* text;
        // Only the end is compared because the middle holds the JSON parser's own wording. For a
        // missing comma the tail joins what the parser expected with the guess in brackets; the
        // misspelt flase gets no guess, so its line ends with the last text read.
        std::string end; // how the one line ends
    } cases[] = {
        {R"({"objects": [{"name": "A" "tag": "B"}]})", "expected '}' (a comma missing before it?)"},
        {R"({"objects": [{"name": "A"} {"name": "B"}]})", "expected ']' (a comma missing before it?)"},
        {R"({"objects": [{"name": "A", "position": [1 2 3]}]})", "expected ']' (a comma missing before it?)"},
        {R"({"objects": [{"name": "A",}]})", "expected string literal (a comma too many before it?)"},
        {R"({"objects": [{"name": "A"},]})", "or a literal (a comma too many before it?)"},
        {R"({"objects": [{"name" "A"}]})", "expected ':' (a colon missing before it?)"},
        {R"({"objects": [{"name": "A"})", "expected ']' (a closing bracket missing at the end?)"},
        {R"({"objects": [{"name": "A", "active": flase}]})", "last read: '\"active\": fl'"},
    };
    for (const Case& c : cases) {
        // Each case gets a scene of its own, so the check for empty roots sees only what this text
        // left behind.
        Scene& scene = ctx.addScene("Broken", -1);
        scenes.reader().loadSceneText(scene, c.text, "broken.json");
        Strings lines = errors();
        // Stops the test here when the count is wrong, because the checks below read lines[0],
        // which an empty list does not have.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        // A search from the back limited to position 0 can match only at the very start, so this
        // tests for a prefix.
        EXPECT_EQ(lines[0].rfind("broken.json: not valid JSON: parse error at line 1, column ", 0), 0u) << lines[0];
        // The size is compared first because the subtraction is unsigned: with a line shorter than
        // the ending it would wrap to a huge position, and compare would throw instead of letting
        // the check fail.
        EXPECT_TRUE(lines[0].size() >= c.end.size() &&
                    lines[0].compare(lines[0].size() - c.end.size(), c.end.size(), c.end) == 0)
            << lines[0] << "\n  should end with: " << c.end;
        // Nothing is kept of a broken text, not even objects that were complete before the error:
        // in the case with the missing closing bracket, object A is whole and still does not
        // appear.
        EXPECT_TRUE(scene.roots().empty()) << c.text;
        ctx.unloadScene(scene);
    }
}

// Each call of a list is checked against its target once the scene is read:
// one line per call that could not run, with the file, object and field, and
// the list keeps every call; firing it runs the good ones and refuses the rest.
TEST_F(SceneTest, EventListsAreCheckedWhenTheSceneLoads) {
    // The bad calls cover a target without the component, an unknown operation, and an argument
    // that is missing, unused or of the wrong kind. The sound ones mark the borders: 2.0 passes as
    // an integer because it is whole, and "@Counter" serves both as an object reference for
    // Probe.aim and as plain text for Probe.setNote.
    struct Case {
        const char* call; // one entry of the list
        // Holds only the part after the field name; the loop puts the file, object and field in
        // front.
        std::string line; // empty: the call is sound
    } cases[] = {
        {R"({"target": "@Counter", "call": "Probe.bump"})", "call 0 (Probe.bump): Counter has no Probe"},
        {R"({"target": "@.", "call": "Probe.doIt"})", "call 0 (Probe.doIt): Probe has no operation doIt"},
        {R"({"target": "@.", "call": "Probe.add", "arg": "3"})",
         "call 0 (Probe.add): Probe.add expects an integer, got the text \"3\""},
        {R"({"target": "@.", "call": "Probe.add"})", "call 0 (Probe.add): Probe.add needs an argument (int)"},
        {R"({"target": "@.", "call": "Probe.bump", "arg": 2})",
         "call 0 (Probe.bump): Probe.bump takes no argument; the \"arg\" is not used"},
        {R"({"target": "@.", "call": "Probe.aim", "arg": 5})",
         "call 0 (Probe.aim): Probe.aim expects an object reference, got the number 5"},
        {R"({"target": "@.", "call": "Probe.setNote", "arg": true})",
         "call 0 (Probe.setNote): Probe.setNote expects a text, got the flag true"},
        {R"({"target": "@.", "call": "GameObject.SetActive", "arg": "no"})",
         "call 0 (GameObject.SetActive): GameObject.SetActive expects true or false, got the text \"no\""},
        {R"({"target": "@.", "call": "GameObject.setActive", "arg": false})",
         "call 0 (GameObject.setActive): GameObject has no operation setActive (did you mean \"SetActive\"?)"},
        {R"({"target": "@.", "call": "Probe.add", "arg": 2.0})", ""},
        {R"({"target": "@.", "call": "Probe.aim", "arg": "@Counter"})", ""},
        {R"({"target": "@.", "call": "Probe.setNote", "arg": "@Counter"})", ""},
        {R"({"target": "@Counter", "call": "GameObject.SetActive", "arg": true})", ""},
    };
    for (const Case& c : cases) {
        // The call under test is entry 0, as the expected lines say, and a sound Probe.bump
        // follows it as entry 1. The second entry shows that a bad call neither drops its
        // neighbours from the list nor stops them from running.
        const std::string object = R"({"name": "A", "components": [{"type": "Probe", "Call": [)" + std::string(c.call) +
                                   R"(, {"target": "@.", "call": "Probe.bump"}]}]})";
        Strings lines = loadText(*this, object + ", " + roots);
        EXPECT_EQ(lines, c.line.empty() ? Strings{} : Strings{"typo.json: object A: field Probe.Call: " + c.line})
            << c.call;
        // Looked up anew in each round, since the object belongs to the scene that is unloaded at
        // the end of the loop.
        Probe* a = at("A");
        ASSERT_TRUE(a) << c.call;
        // Both entries must be there even when the first was reported: the check at load only
        // tells of a bad call and does not remove it.
        ASSERT_EQ(a->Call.entries.size(), 2u) << c.call;
        a->Call.fire();
        // The lines of the load were already taken by loadText, so this counts only those from
        // firing. A sound call gives none. Neither does Probe.bump with an unused argument, which
        // is reported at load but still runs. Any other bad call gives one: Probe.add with the
        // text "3" is reported once at load and refused once more here.
        EXPECT_EQ(errors().size(), c.line.empty() || c.line.find("takes no argument") != std::string::npos ? 0u : 1u)
            << c.call << ": a call that cannot run is refused when it fires, with one line";
        // At least 1 rather than exactly 1, because the entry under test may run and change the
        // value as well, as Probe.bump with its unused argument does beside the appended bump.
        EXPECT_GE(a->value, 1) << c.call << ": the good call still runs";
        // Every round loads another root named A, so the old scene has to go before at("A") is
        // asked again, or it could find the earlier object. This counts on the scene just loaded
        // being the active one.
        ctx.unloadScene(*ctx.activeScene());
    }
}

} // namespace
} // namespace gw::test
