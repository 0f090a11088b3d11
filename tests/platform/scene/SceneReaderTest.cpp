// Scene files into objects: hierarchy, fields of every kind, references,
// event lists, templates with overrides, run-time instances, and the moment
// at which creation runs.
#include "SceneTestComponents.h"

namespace gw::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(SceneTest, NestedObjectsGetTheirPropertiesComponentsAndFields) {
    Scene& scene = load("Nested");
    EXPECT_EQ(errors(), Strings{});
    // The roots are World and Plain. Nested children are not counted here.
    ASSERT_EQ(scene.roots().size(), 2u);

    GameObject* world = find("World");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->tag, "Ground");
    EXPECT_EQ(world->transform().localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(world->transform().localEulerAngles, (Vec3{0, 90, 0}));
    EXPECT_EQ(world->transform().localScale, (Vec3{2, 2, 2}));
    ASSERT_EQ(world->children().size(), 2u);
    EXPECT_EQ(world->child(0)->name, "Level1");
    EXPECT_EQ(world->child(1)->name, "Lamp");

    Probe* p = world->getComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, 7);
    EXPECT_FLOAT_EQ(p->speed, 0.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->note, "hello");
    EXPECT_EQ(p->offset, (Vec3{4, 5, 6}));
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 1})) << "a colour of three numbers is opaque";
    EXPECT_EQ(p->mode, Mode::Busy) << "enumerations by name";
    // The list keeps the order of the file and is not sorted.
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->page.title, "One");
    EXPECT_EQ(p->page.count, 2);
    ASSERT_EQ(p->pages.size(), 2u);
    EXPECT_EQ(p->pages[0].title, "A");
    EXPECT_EQ(p->pages[0].count, 0) << "a field left out keeps its default";
    EXPECT_EQ(p->pages[1].count, 5);
    EXPECT_EQ(world->getComponent<Tally>()->total, 4);
    // Four numbers set the opacity as well, here 0.5, where the three numbers of World's tint left
    // it at 1.
    EXPECT_EQ(at("World/Lamp")->tint, (Color{0, 0, 1, 0.5f}));

    GameObject* plain = find("Plain");
    EXPECT_EQ(plain->tag, "Untagged");
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(plain->transform().localScale, (Vec3{1, 1, 1}));
    // The transform is part of the object itself, so an object with nothing but a place in the
    // scene has an empty component list.
    EXPECT_TRUE(plain->components().empty());

    GameObject* level = find("World/Level1");
    EXPECT_FALSE(level->activeSelf());
    // Fields are read into components of inactive objects too: total is 3 although creation never
    // ran for Counter. Path lookup also goes through the inactive parent.
    EXPECT_EQ(at<Tally>("World/Level1/Counter")->total, 3);
    EXPECT_EQ(std::count(moments.begin(), moments.end(), "Counter:awake"), 0)
        << "an object under an inactive parent is not created at load";
}

TEST_F(SceneTest, ReferencesResolveAbsoluteRelativeSelfAndByComponentType) {
    // A kept object of the same name as one in the scene, and one only kept.
    auto kept = ctx.newObject("Kept");
    // Both kept objects must be in place before the load, because references are resolved while
    // the scene loads. attach takes over ownership and returns a plain pointer for the comparisons
    // below.
    GameObject* keptObject = ctx.attach(std::move(kept), nullptr, &ctx.keptScene());
    GameObject* survivor = ctx.attach(ctx.newObject("Survivor"), nullptr, &ctx.keptScene());

    load("Refs");
    EXPECT_EQ(errors(), Strings{});
    Probe* holder = at("Holder");
    EXPECT_EQ(holder->target.get(), find("Later/Deep")) << "a reference to an object later in the file";
    EXPECT_EQ(holder->peer.get(), at("Later")) << "a reference to a component names its object";
    ASSERT_EQ(holder->items.size(), 4u);
    EXPECT_EQ(holder->items[0].get(), find("Holder")) << "@. is the holding object";
    EXPECT_EQ(holder->items[1].get(), find("Holder/Kid")) << "@./ is relative to the holding object";
    EXPECT_EQ(holder->items[2]->getComponent<Probe>()->note, "from the scene")
        << "absolute paths look in the scene being loaded first";
    // Both objects are named Kept, so a check by name could not tell them apart. The note and this
    // pointer comparison show that the scene's own object won.
    EXPECT_NE(holder->items[2].get(), keptObject);
    EXPECT_EQ(holder->items[3].get(), survivor) << "then in the kept objects";
}

TEST_F(SceneTest, EventListEntriesCallTheirOperationsInOrder) {
    load("Refs");
    // Calling errors() also empties the list. Without this call the line about Survivor, written
    // by the load, would be taken for a failure of fire() below.
    errors(); // "@Survivor" is not there in this run
    Probe* holder = at("Holder");
    ASSERT_EQ(holder->Call.entries.size(), 5u);
    holder->Call.fire();
    EXPECT_EQ(errors(), Strings{});
    // The value is the sum of two entries of the list: 2 from add and 1 from bump.
    EXPECT_EQ(at("Later")->value, 3) << "add 2, then bump";
    EXPECT_EQ(at("Holder/Kid")->target.get(), find("Holder")) << "a reference as the argument";
    EXPECT_FALSE(find("Later/Deep")->activeSelf()) << "every object answers GameObject.SetActive";
    EXPECT_EQ(holder->note, "fired") << "a text argument";
}

TEST_F(SceneTest, TemplateInstancesTakeTheEntrysPropertiesComponentsChildrenAndOverrides) {
    load("Templates");
    EXPECT_EQ(errors(), Strings{});

    // A bare instance: the template as written, under the entry's name and position.
    GameObject* spot1 = find("Spot1");
    ASSERT_TRUE(spot1);
    EXPECT_EQ(spot1->tag, "Ground");
    EXPECT_EQ(spot1->transform().localPosition, (Vec3{4, 0, 2}));
    EXPECT_EQ(at("Spot1")->note, "spot");
    // Each instance gets its own Marker, so the reference must lead to the one under Spot1 and not
    // to the one under Spot2.
    EXPECT_EQ(at("Spot1")->target.get(), find("Spot1/Marker")) << "template references point into the instance";
    EXPECT_EQ(at("Spot1/Marker")->target.get(), find("Spot1/Marker"));
    EXPECT_EQ(at<Tally>("Spot1/Base")->total, 5) << "a template inside a template";
    EXPECT_EQ(find("Spot1/Base")->transform().localPosition, (Vec3{0, -1, 0}));
    ASSERT_TRUE(find("Spot1/Base/Edge"));
    // Firing sets the Marker of Spot1 to 11. The end of this test reads that value again after
    // Spot2 has fired, to show that the instances do not share their targets.
    at("Spot1")->Call.fire();
    EXPECT_EQ(at("Spot1/Marker")->value, 11);

    // An instance with everything applied over it.
    GameObject* spot2 = find("Spot2");
    EXPECT_EQ(spot2->tag, "Special");
    EXPECT_EQ(spot2->transform().localEulerAngles, (Vec3{0, 45, 0}));
    EXPECT_EQ(spot2->transform().localPosition, (Vec3{0, 0, 0}));
    int probes = 0;
    // getComponent returns a single component and would hide a second Probe. Counting over the
    // whole list shows that the entry was merged into the template's Probe and not added beside
    // it.
    for (auto& c : spot2->components()) probes += dynamic_cast<Probe*>(c.get()) ? 1 : 0;
    EXPECT_EQ(probes, 1) << "an entry of a type the template has sets that component's fields";
    Probe* p = at("Spot2");
    EXPECT_EQ(p->value, 2);
    EXPECT_EQ(p->note, "overridden") << "override on the root";
    EXPECT_EQ(p->target.get(), find("Spot2/Marker")) << "fields the entry leaves out keep the template's values";
    EXPECT_EQ(spot2->getComponent<Tally>()->total, 9) << "a type the template lacks is added";
    // The template brings Marker and Base, and the entry's own child follows them at index 2. The
    // children of the entry add to those of the template and do not replace them.
    ASSERT_EQ(spot2->children().size(), 3u);
    EXPECT_EQ(spot2->child(2)->name, "Extra");
    EXPECT_EQ(at("Spot2/Marker")->value, 20) << "override on a descendant";
    EXPECT_EQ(find("Spot2/Marker")->transform().localPosition, (Vec3{0, 1, 0}));
    // Base comes from a template inside the template and has total 5 in Spot1. The override
    // reaches through both levels and makes it 6 here.
    EXPECT_EQ(at<Tally>("Spot2/Base")->total, 6);
    EXPECT_FALSE(find("Spot2/Base/Edge")->activeSelf());
    // Overrides are applied before creation runs. Otherwise the Edge of Spot2 would have been
    // awake once before it was switched off, and the count would be 2.
    EXPECT_EQ(std::count(moments.begin(), moments.end(), "Edge:awake"), 1) << "only Spot1's Edge was created";

    // The entry's event list replaced the template's, references and all.
    ASSERT_EQ(p->Call.entries.size(), 2u);
    p->Call.fire();
    EXPECT_EQ(at("Spot2/Marker")->value, 25);
    EXPECT_EQ(p->value, 3);
    EXPECT_EQ(at("Spot1/Marker")->value, 11);
}

TEST_F(SceneTest, TemplatesInstantiatedAtRunTimeAreCreatedInsideTheCall) {
    load("Nested");
    // Drops the moments of the scene load, so the list below holds only what the instantiate call
    // caused.
    moments.clear();

    GameObject* world = find("World");
    GameObject* spot = scenes.instantiate("Spot", world);
    ASSERT_TRUE(spot);
    EXPECT_EQ(errors(), Strings{});
    EXPECT_EQ(spot->parent(), world);
    EXPECT_EQ(spot->path(), "World/Spot");
    EXPECT_EQ(at("World/Spot")->target.get(), find("World/Spot/Marker"));
    // No frame has run since the call, so all of this happened before instantiate returned. A
    // parent is created before its children, and each object is enabled before the next one wakes.
    EXPECT_EQ(moments,
              (Strings{"Spot:awake", "Spot:enable", "Marker:awake", "Marker:enable", "Edge:awake", "Edge:enable"}));
    frame();
    EXPECT_EQ(std::count(moments.begin(), moments.end(), "Spot:start"), 1) << "the first frame follows";

    GameObject* wired = scenes.instantiate("Wired");
    ASSERT_TRUE(wired);
    // Without a parent argument the instance becomes a root of the active scene.
    EXPECT_EQ(wired->parent(), nullptr);
    EXPECT_EQ(wired->scene(), ctx.activeScene());
    EXPECT_EQ(at("Wired")->target.get(), find("Plain")) << "absolute references reach the loaded scenes";
    EXPECT_EQ(at("Wired")->peer.get(), at("Wired/Part"));

    // An unknown template gives null and one error line that lists the valid names in alphabetical
    // order, so callers have to test the result.
    EXPECT_EQ(scenes.instantiate("NoSuchTemplate"), nullptr);
    EXPECT_EQ(errors(), (Strings{"instantiate \"NoSuchTemplate\": no template named \"NoSuchTemplate\"; templates: "
                                 "Broken, Loop, LoopA, LoopB, Pad, Spot, Wired"}));
}

TEST_F(SceneTest, CreationRunsInFileOrderOnlyOnceEveryReferenceIsSet) {
    load("Order");
    EXPECT_EQ(errors(), Strings{});
    EXPECT_EQ(moments,
              (Strings{"First:awake", "First:enable", "Last:awake", "Last:enable", "Child:awake", "Child:enable"}))
        << "an inactive root is not created; first frames wait for the next frame";
    Probe* first = at("First");
    EXPECT_EQ(first->targetAtAwake, "Last") << "a forward reference is set before creation";
    // The targets of event lists are resolved before creation as well, not just the plain
    // reference fields.
    EXPECT_EQ(first->callTargetsAtAwake, 1u);
    EXPECT_TRUE(first->sceneCompleteAtAwake) << "every object of the scene exists at the first creation";
    EXPECT_TRUE(first->foundTallyAtAwake) << "finding by type sees later active roots";
    // First and Last refer to each other. No order of creation could satisfy both, so every
    // reference has to be set before the first object wakes.
    EXPECT_EQ(at("Last")->targetAtAwake, "First");
    EXPECT_EQ(at("Last/Child")->targetAtAwake, "Middle") << "references reach inactive objects";
    // Whether a root is active is looked at when its turn comes. A list of active roots drawn up
    // before creation began would still wake Victim after it was switched off.
    EXPECT_FALSE(find("Victim")->activeSelf());
    EXPECT_EQ(std::count(moments.begin(), moments.end(), "Victim:awake"), 0)
        << "a root that an earlier creation deactivates is not created";

    frame();
    // The offset 6 skips the awake and enable moments of the three created objects. Their starts
    // follow in the same order.
    EXPECT_EQ(Strings(moments.begin() + 6, moments.end()), (Strings{"First:start", "Last:start", "Child:start"}));
}

} // namespace
} // namespace gw::test
