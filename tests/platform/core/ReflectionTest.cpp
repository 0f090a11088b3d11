// Fields and operations by name, and event lists.
#include "TestComponents.h"

#include <gtest/gtest.h>

namespace gw::test {
namespace {

// Two active root objects with a Recorder each. Fields are read and written by name, as JSON,
// through the component's type description.
struct ReflectionTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    GameObject* a = makeObject(ctx, "A");
    GameObject* b = makeObject(ctx, "B");
    Recorder* ra = a->addComponent<Recorder>();
    Recorder* rb = b->addComponent<Recorder>();
    // The first callback turns a path into an object, the second receives complaints about
    // references and passes them to the log.
    RefReader refs{[this](const std::string& p) { return ctx.findByPath(p); },
                   [this](const std::string& m) { log.error(m); }, false};

    // Writes one field and returns whether the value was accepted; a refusal's reason goes to the
    // log. The field name must be a described one, since the lookup is used unchecked.
    bool set(Component& c, const std::string& field, const Json& v) {
        std::string why;
        // Relative references such as "@." start from this object, so it is set anew for each
        // call.
        refs.base = &c.gameObject();
        bool ok = c.type().field(field)->set(&c, v, refs, why);
        if (!ok) log.error(why);
        return ok;
    }
    Json get(Component& c, const std::string& field) { return c.type().field(field)->get(&c); }
};

TEST_F(ReflectionTest, FieldsRoundTripThroughJson) {
    EXPECT_TRUE(set(*ra, "speed", 0.7130661));
    EXPECT_EQ(get(*ra, "speed").dump(), "0.7130661") << "floats print as their shortest decimal";
    EXPECT_TRUE(set(*ra, "target", "@B"));
    EXPECT_EQ(get(*ra, "target"), "@B");
    EXPECT_TRUE(set(*ra, "target", "@."));
    EXPECT_EQ(ra->target.get(), a);
    EXPECT_FALSE(set(*ra, "value", "three"));
    EXPECT_EQ(ra->value, 0) << "a value of the wrong type leaves the field as it was";
    GameObject* child = makeObject(ctx, "Child", b);
    GameObject* grandchild = makeObject(ctx, "Leaf", child);
    auto* rc = grandchild->addComponent<Recorder>();
    struct Case {
        const char* path;
        // Each ".." climbs one level from Leaf. "@../../Child/Leaf" climbs to B and comes back
        // down to Leaf itself, while "@../../../A" climbs past the root B and finds nothing,
        // although A exists.
        GameObject* expected;
    } relative[] = {{"@..", child}, {"@../..", b}, {"@../../Child/Leaf", grandchild}, {"@../../../A", nullptr}};
    for (const Case& c : relative) {
        EXPECT_TRUE(set(*rc, "target", c.path));
        EXPECT_EQ(rc->target.get(), c.expected) << c.path;
    }
    log.take();
    // A reference that does not resolve is no failed write: set() returns true, the old target is
    // cleared and the log gets a line.
    EXPECT_TRUE(set(*ra, "target", "@Nowhere"));
    EXPECT_FALSE(ra->target);
    EXPECT_EQ(log.take().back().text, "reference \"@Nowhere\" does not resolve");
}

TEST_F(ReflectionTest, EventListCallsEachEntryInOrderAndSkipsBrokenOnes) {
    // The missing operation does not stop the list from being accepted; it is reported when the
    // list fires.
    ASSERT_TRUE(set(*ra, "Call", Json::parse(R"([
        {"target": "@B", "call": "Recorder.add", "arg": 2},
        {"target": "@B", "call": "Recorder.missing"},
        {"target": "@B", "call": "Recorder.aim", "arg": "@A"},
        {"target": "@A", "call": "GameObject.SetActive", "arg": false},
        {"target": "@B", "call": "Recorder.bump"}
    ])")));
    ra->Call.fire();
    // The add of 2 and the bump make 3. The bump comes after the entry that switches off A, the
    // owner of the list, so the rest still ran.
    EXPECT_EQ(rb->value, 3);
    EXPECT_EQ(rb->target.get(), a);
    EXPECT_FALSE(a->activeSelf());
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // Calls are counted from 0, so call 1 is the second entry.
    EXPECT_EQ(lines[0].text, "A: event list call 1 (Recorder.missing): Recorder has no operation missing")
        << "the line names the object whose list fired";
}

// Scene data can wire a list that fires itself, directly or through other
// lists (a relay that switches its own object back on). The loop is cut with
// one error line instead of running out of stack, and the game goes on.
TEST_F(ReflectionTest, AnEventListThatFiresItselfIsCutWithOneErrorLine) {
    // A fires itself both through B and directly, so each firing of A leads to two more.
    ASSERT_TRUE(set(*ra, "Call", Json::parse(R"([
        {"target": "@B", "call": "Recorder.bump"},
        {"target": "@B", "call": "Recorder.fire"},
        {"target": "@A", "call": "Recorder.fire"}
    ])")));
    ASSERT_TRUE(set(*rb, "Call", Json::parse(R"([{"target": "@A", "call": "Recorder.fire"}])")));
    log.take();
    ra->Call.fire();
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    EXPECT_GT(rb->value, 1);
    // Each firing of A bumps once. Refusing only the deepest call would let the outer levels go on
    // branching and pass this bound; the whole chain has to stop.
    EXPECT_LE(rb->value, EventList::maxNesting);

    // Writing the field replaces the old entries. This harmless list shows that the cut left no
    // nesting count behind.
    ASSERT_TRUE(set(*ra, "Call", Json::parse(R"([{"target": "@B", "call": "Recorder.bump"}])")));
    rb->value = 0;
    ra->Call.fire();
    EXPECT_EQ(rb->value, 1) << "the next firing runs in full";
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ReflectionTest, ABadEventListEntryIsLeftOutAndTheOthersKept) {
    // One bad entry makes set() return false, yet the good entries around it are stored.
    EXPECT_FALSE(set(*ra, "Call", Json::parse(R"([
        {"target": "@B", "call": "Recorder.add", "arg": 2},
        {"target": "@B", "call": "no-dot"},
        {"target": "@B", "call": "Recorder.bump"}
    ])")));
    EXPECT_EQ(log.take().back().text, "call 1: \"call\" must be \"Type.operation\" (left out)");
    ASSERT_EQ(ra->Call.entries.size(), 2u);
    ra->Call.fire();
    // The add of 2 and the bump, with the malformed entry between them gone.
    EXPECT_EQ(rb->value, 3);
    EXPECT_TRUE(log.take().empty()) << "nothing left half-read to fail when fired";
}

TEST_F(ReflectionTest, OperationsConvertTheirArgumentAndReturnResults) {
    Json result;
    std::string why;
    EXPECT_TRUE(callOperation(*b, "Recorder.twice", Arg::of(21), result, why));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(callOperation(*b, "Recorder.add", Arg::of("x"), result, why));
    EXPECT_EQ(why, "Recorder.add expects an integer, got the text \"x\"");
    // Too large, too small, not whole, and two that a plain cut to 32 bits would turn into
    // believable numbers: 18446744073709551615 into -1 and 4294967296 into 0.
    for (Json beyond :
         {Json(1e20), Json(-3e9), Json(2.5), Json(std::uint64_t{18446744073709551615u}), Json(4294967296)}) {
        SCOPED_TRACE(beyond.dump());
        EXPECT_FALSE(callOperation(*b, "Recorder.twice", Arg::of(beyond), result, why)) << "not a 32-bit integer";
    }
    // A floating-point number with a whole value does count as an integer.
    EXPECT_TRUE(callOperation(*b, "Recorder.twice", Arg::of(Json(4.0)), result, why));
    EXPECT_EQ(result, 8);
    // B has no component of that type, so the call fails before any operation is looked up.
    EXPECT_FALSE(callOperation(*b, "Missing.op", Arg::none(), result, why));
}

} // namespace
} // namespace gw::test
