// The component reference and the console's field lines: every kind of field
// by its name and default, and what a description adds to an entry.
#include "platform/core/ComponentReference.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

namespace gw::test {

// Builds small component types whose fields, operations and moments cover the kinds the reference
// can describe, registers them, and compares the generated text with what is expected. The
// describe functions supply names and order, the member initialisers supply the defaults, and the
// registry brings both to fieldLines and componentReference. The expected texts therefore depend
// on the declarations here, and a changed default or a moved field must be changed in both places.
enum class Shade { Light, Dark };

} // namespace gw::test

// The specialization has to stand in gw and before the first use of Shade as a field, which is why
// the test namespace is closed and opened again around it.
template <>
struct gw::EnumNames<gw::test::Shade> {
    // Must follow the order of the enumerators: Shade::Dark has the value 1 and is shown as the
    // second name.
    static constexpr const char* names[] = {"Light", "Dark"};
};

namespace gw::test {

// A plain record, not a component: it has no GW_COMPONENT line and becomes known through the field
// of KindProbe that holds a list of it.
struct Page {
    std::string title;
    float seconds = 5;
    static void describe(Describe<Page>& d) { d.field("title", &Page::title).field("seconds", &Page::seconds); }
};

class KindProbe : public Component {
public:
    bool flag = true;
    int count = 3;
    float speed = 0.1f;
    double exact = 2.5;
    // The bar is there on purpose: a field line shows it as it is, but in a table cell it would
    // end the column and must be escaped.
    std::string label = "a|b";
    Vec2 size{1, 2};
    Vec3 at{0, 0.5f, 0};
    Color tint{1, 0, 0, 1};
    Ref<GameObject> target;
    Ref<KindProbe> peer;
    std::vector<int> counts{1, 2};
    std::vector<Ref<KindProbe>> peers;
    EventList Call;
    Shade shade = Shade::Dark;
    std::vector<Page> pages;

    // Overriding these two is what makes the type a listener. Stay is described below and exit is
    // not, so the entry must show exit without a description.
    void onTriggerStay(GameObject&) override {}
    void onTriggerExit(GameObject&) override {}
    void go() {}
    void jump(int) {}
    void pick(KindProbe*) {}
    void aim(GameObject*) {}
    // The result type appears only in the reference table; the field line is just the name.
    bool ready() { return true; }

    static void describe(Describe<KindProbe>& d) {
        d.purpose("Probes every kind of field.")
            .reacts(Moment::ContactStay, "a touching object tagged `label` is offered.")
            .reacts(Moment::FirstFrame, "hides its button.")
            .special("Special", "the one spot whose use fires `Call`.")
            .saves("F", "the index chosen last.")
            .note("The count is shared by every probe of the run.");
        // The order of these calls is the order of the field lines.
        d.field("flag", &KindProbe::flag)
            .field("count", &KindProbe::count)
            .field("speed", &KindProbe::speed)
            .field("exact", &KindProbe::exact)
            .field("label", &KindProbe::label)
            .field("size", &KindProbe::size)
            .field("at", &KindProbe::at)
            .field("tint", &KindProbe::tint)
            .field("target", &KindProbe::target)
            .field("peer", &KindProbe::peer)
            .field("counts", &KindProbe::counts)
            .field("peers", &KindProbe::peers)
            .field("Call", &KindProbe::Call)
            .field("shade", &KindProbe::shade)
            .field("pages", &KindProbe::pages)
            .op("go", &KindProbe::go)
            .op("jump", &KindProbe::jump)
            .op("pick", &KindProbe::pick)
            .op("aim", &KindProbe::aim)
            .op("ready", &KindProbe::ready);
    }
};

// Described as hearing a contact moment it does not listen to.
class Misdescribed : public Component {
public:
    // The class overrides no contact handler, so this claim must be reported as a problem.
    static void describe(Describe<Misdescribed>& d) { d.reacts(Moment::ContactEnter, "opens the gate."); }
};

// No description at all.
class Bare : public Component {};

GW_COMPONENT(KindProbe)
GW_COMPONENT(Misdescribed)
GW_COMPONENT(Bare)

namespace {

// The entry of one type: from its heading to the next heading of a type or section.
std::string entryOf(const std::string& reference, const std::string& name) {
    // The line breaks on both sides make the name match as a whole heading, so a longer name that
    // begins the same way is not taken.
    std::size_t start = reference.find("\n### " + name + "\n");
    if (start == std::string::npos) return "";
    // Starts one past the line break before the entry's own heading, so that heading is not found
    // as its end. Two hash signs match the headings of types and of sections alike.
    std::size_t end = reference.find("\n##", start + 1);
    return reference.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ComponentReferenceTest, FieldLinesNameEveryKindAndDefaultInDeclarationOrder) {
    // The inherited enabled field comes after the type's own fields, and the operations follow all
    // fields.
    const std::vector<std::string> expected = {
        "field: flag bool = true",
        "field: count int = 3",
        "field: speed float = 0.1",
        "field: exact double = 2.5",
        "field: label text = \"a|b\"",
        "field: size vec2 = [1,2]",
        "field: at vec3 = [0,0.5,0]",
        "field: tint color = [1,0,0,1]",
        "field: target object = none",
        "field: peer object<KindProbe> = none",
        "field: counts list<int> = [1,2]",
        "field: peers list<object<KindProbe>> = []",
        "field: Call events = []",
        "field: shade enum(Light|Dark) = \"Dark\"",
        "field: pages list<Page> = []",
        "field: enabled bool = true",
        "op: go",
        "op: jump int",
        "op: pick object<KindProbe>",
        "op: aim object",
        "op: ready",
    };
    EXPECT_EQ(fieldLines(typeInfoOf<KindProbe>()), expected);
    const TypeInfo* page = findRecord(TypeRegistry::instance(), "Page");
    ASSERT_NE(page, nullptr) << "a record that a field holds is found by its name";
    EXPECT_EQ(fieldLines(*page), (std::vector<std::string>{"field: title text = \"\"", "field: seconds float = 5"}));
    EXPECT_EQ(findRecord(TypeRegistry::instance(), "KindProbe"), nullptr) << "components are not records";
}

TEST(ComponentReferenceTest, SourceFolderStartsAtTheLayerWhereverTheTreeIs) {
    // The folder is cut at the layer name nearest the file and runs up to the file name. A file
    // directly in a layer gives the layer alone, and a path without a layer gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/groundwork/game/tasks/DigGround.cpp", "game/tasks"},
        {"/work/game/checkout/sdk/promo/CrossPromo.cpp", "sdk/promo"}, // a layer's name higher up is not the layer
        {"/work/wt/x/sdk/Tovik.cpp", "sdk"},
        {"platform/ui/Widgets.cpp", "platform/ui"},
        {"/src/tests/platform/core/ReferenceTest.cpp", "platform/core"},
        {"/src/bench/FrameBench.cpp", "bench"},
        {"Loose.cpp", ""},
    };
    for (auto [path, folder] : cases) EXPECT_EQ(sourceFolder(path), folder) << path;
}

TEST(ComponentReferenceTest, EntryShowsPurposeMomentsNamesAndKeys) {
    std::vector<std::string> problems;
    const std::string reference = componentReference(TypeRegistry::instance(), problems);
    const std::string probe = entryOf(reference, "KindProbe");
    // A doubled backslash in these literals is a single one in the reference, so the bar is
    // written there as a backslash and a bar.
    for (const char* line : {
             "Probes every kind of field.\n",
             "| `shade` | `enum(Light\\|Dark)` | `\"Dark\"` |\n", // table cells escape the bar
             "| `label` | `text` | `\"a\\|b\"` |\n",
             "| `jump` | `int` | — |\n",
             "| `ready` | — | `bool` |\n",
             "- **contact stay**: a touching object tagged `label` is offered.\n",
             "- **first frame**: hides its button.\n",
             "- **contact exit**: (no description)\n", // listened to, not described: still shown
             "In a console script: `contact stay|exit OBJ OTHER`, OBJ being the object that carries KindProbe.\n",
             "- `\"Special\"`: the one spot whose use fires `Call`.\n",
             "- `\"F\"`: the index chosen last.\n",
             "- The count is shared by every probe of the run.\n",
         })
        EXPECT_NE(probe.find(line), std::string::npos) << "missing: " << line << "in:\n" << probe;
    EXPECT_EQ(probe.find("`enabled`"), std::string::npos) << "enabled is told once for all, not per entry";
    EXPECT_NE(entryOf(reference, "Bare").find("(no description)"), std::string::npos);
    EXPECT_NE(entryOf(reference, "Page").find("| `seconds` | `float` | `5` |"), std::string::npos)
        << "records get an entry with their defaults";
    // The whole registry is checked, so a wrong description in any other component linked into
    // this test program would add a line and fail here. KindProbe's first-frame description raises
    // none.
    EXPECT_EQ(problems, (std::vector<std::string>{"Misdescribed: described as reacting to contact enter, but it does "
                                                  "not listen to that moment"}));
    // A second list, so that the problems of the two runs do not add up; the text must not depend
    // on anything that changes between calls.
    std::vector<std::string> again;
    EXPECT_EQ(componentReference(TypeRegistry::instance(), again), reference) << "the same registry, the same text";
}

} // namespace
} // namespace gw::test
