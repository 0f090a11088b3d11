// Trigger volumes that are switched off report no contacts; objects without
// colliders are not restricted.
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw {
namespace {

// Feeds contact reports straight into the context, with no simulation step, and checks which of
// them reach the component on the volume. The listener turns each callback into a word and the
// other object's name, so order and content can be compared at once. Its record starts empty with
// each new listener and is not cleared.
class Listener : public Component {
public:
    std::vector<std::string> heard;
    void onTriggerEnter(GameObject& o) override { heard.push_back("enter " + o.name); }
    void onTriggerStay(GameObject& o) override { heard.push_back("stay " + o.name); }
    void onTriggerExit(GameObject& o) override { heard.push_back("exit " + o.name); }
};
GW_COMPONENT(Listener)

struct TriggerVolumesTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    GameObject* make(const std::string& name) { return ctx.attach(ctx.newObject(name), nullptr, &scene); }
    void contact(ContactKind k, GameObject& o, GameObject& other) { ctx.contact(k, o, other); }
};

TEST_F(TriggerVolumesTest, SwitchedOffVolumeHearsNothingAndItsOpenContactEndsSilently) {
    GameObject* volume = make("Volume");
    auto* box = volume->addComponent<BoxCollider>();
    auto* listener = volume->addComponent<Listener>();
    GameObject* player = make("Player");

    // Player carries no collider, so only the volume's own switch decides what is heard.
    contact(ContactKind::Enter, *volume, *player);
    box->setEnabled(false);
    // None of these three is heard, and the Enter must not leave a contact behind for the Exit
    // that follows the switch-on.
    contact(ContactKind::Stay, *volume, *player);
    contact(ContactKind::Exit, *volume, *player);
    contact(ContactKind::Enter, *volume, *player);
    box->setEnabled(true);
    contact(ContactKind::Exit, *volume, *player); // the contact was dropped: no exit
    // A Stay is heard once the box is on again, even though no new Enter came before it.
    contact(ContactKind::Stay, *volume, *player);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"enter Player", "stay Player"}));
}

// Each side: which colliders it carries ("" none, "T" trigger, "S" solid,
// lower case when switched off).
TEST_F(TriggerVolumesTest, ContactNeedsAnEnabledColliderOnEachSideThatHasOnesAndATriggerBetweenThem) {
    struct Case {
        const char *volume, *other;
        bool heard;
    };
    // "tS" against "S" is silent because the switched-off trigger does not count, which leaves
    // solid against solid. "T" against "s" is silent because the other side has a collider but
    // none switched on, unlike "", which restricts nothing.
    const Case cases[] = {
        {"T", "", true},  {"T", "S", true},   {"S", "T", true},  {"S", "S", false}, {"S", "", true},
        {"t", "", false}, {"tS", "S", false}, {"tT", "S", true}, {"T", "s", false}, {"", "", true},
    };
    for (const Case& c : cases) {
        auto equip = [](GameObject& o, const std::string& kinds) {
            for (char k : kinds) {
                auto* box = o.addComponent<BoxCollider>();
                // The letter picks the kind and its case the switch, so "tT" adds two boxes, both
                // triggers, with only the second on.
                box->isTrigger = k == 'T' || k == 't';
                box->setEnabled(k == 'T' || k == 'S');
            }
        };
        GameObject* volume = make("Volume");
        equip(*volume, c.volume);
        auto* listener = volume->addComponent<Listener>();
        GameObject* other = make("Other");
        equip(*other, c.other);
        contact(ContactKind::Enter, *volume, *other);
        EXPECT_EQ(!listener->heard.empty(), c.heard) << "volume \"" << c.volume << "\", other \"" << c.other << "\"";
    }
}

} // namespace
} // namespace gw
