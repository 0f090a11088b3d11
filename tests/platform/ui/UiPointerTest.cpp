// Presses as a player makes them: down and up on the same button, the topmost
// widget first, hidden, non-interactable and blocked buttons taking none; the
// joystick's knob as the movement vector.
#include "platform/ui/UiPointer.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <functional>

namespace gw {
namespace {

constexpr Vec2 kScreen{1280, 720};
// Half of kScreen on both axes. The widgets below are given a size but no position, and a press
// here is expected to land on them.
constexpr Vec2 kCentre{640, 360};

// One canvas covering the screen at its reference size.
struct PressRig {
    // Must stay above ctx, which is constructed with it: members are initialised in the order they
    // are declared. Scene, canvas and pointer depend on ctx in the same way.
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    GameObject* canvas = ctx.attach(ctx.newObject("Canvas"), nullptr, &scene);
    UiPointer& pointer = ctx.get<UiPointer>();

    PressRig() { canvas->addComponent<Canvas>(); }
    // A null parent means the rig's canvas. Each call attaches a further child, so a widget made
    // later is drawn over its earlier siblings. With button false the result is a bare panel or
    // label, which has an image but takes no press itself.
    GameObject& widget(const std::string& name, GameObject* parent, Vec2 size, bool button = true) {
        GameObject& o = *ctx.attach(ctx.newObject(name), parent ? parent : canvas, nullptr);
        o.addComponent<RectTransform>()->size = size;
        o.addComponent<Image>();
        if (button) o.addComponent<Button>();
        return o;
    }
    // Gives back what up() returns: the button that was pressed, or null when down and up did not
    // make a press.
    Button* click(Vec2 down, Vec2 up) {
        pointer.down(down, kScreen);
        return pointer.up(up, kScreen);
    }
};

// Inherits the rig so that tests can use its members directly; the table test below builds a rig
// of its own for each case instead.
struct UiPointerTest : ::testing::Test, PressRig {};

TEST_F(UiPointerTest, AButtonTakesAPressOnlyWhenAPlayerCouldPressIt) {
    struct Case {
        const char* what;
        // May be empty. It runs once the button exists, so a panel it adds is a later sibling and
        // lies over the button.
        std::function<void(PressRig&, GameObject& button)> arrange;
        Vec2 down, up;
        bool pressed;
    };
    // The button is 200 wide, so its right edge is at 640 + 100 = 740; this point at 760 is 20
    // past it.
    const Vec2 outside{640 + 120, 360};
    const Case cases[] = {
        {"down and up at its centre", nullptr, kCentre, kCentre, true},
        {"down and up beside it", nullptr, outside, outside, false},
        {"down on it, up beside it", nullptr, kCentre, outside, false},
        {"down beside it, up on it", nullptr, outside, kCentre, false},
        {"hidden", [](PressRig&, GameObject& b) { b.SetActive(false); }, kCentre, kCentre, false},
        {"not interactable", [](PressRig&, GameObject& b) { b.getComponent<Button>()->interactable = false; }, kCentre,
         kCentre, false},
        {"under a group that is not interactable",
         [](PressRig& t, GameObject&) { t.canvas->addComponent<CanvasGroup>()->interactable = false; }, kCentre,
         kCentre, false},
        {"under a panel drawn over it",
         [](PressRig& t, GameObject&) {
             // At 400 by 400 it covers the whole 200 by 60 button, and having no button of its own
             // it swallows the press.
             t.widget("Overlay", nullptr, {400, 400}, false);
         },
         kCentre, kCentre, false},
        {"under a panel whose group lets presses through",
         [](PressRig& t, GameObject&) {
             t.widget("Overlay", nullptr, {400, 400}, false).addComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         kCentre, kCentre, true},
        {"by its label, a child without a button",
         [](PressRig& t, GameObject& b) {
             // Lies within its parent and is hit first; the press has to climb from the label to
             // the button above it.
             t.widget("Label", &b, {100, 40}, false);
         },
         kCentre, kCentre, true},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, because arrange leaves its panels, groups and switched-off
        // objects behind.
        PressRig t;
        GameObject& button = t.widget("Button", nullptr, {200, 60});
        // A case with nullptr holds an empty std::function, and calling that would throw.
        if (c.arrange) c.arrange(t, button);
        Button* pressed = t.click(c.down, c.up);
        EXPECT_EQ(pressed != nullptr, c.pressed) << c.what;
        if (c.pressed) {
            EXPECT_EQ(pressed, button.getComponent<Button>()) << c.what;
        }
    }
}

TEST_F(UiPointerTest, TheTopmostOfOverlappingButtonsTakesThePress) {
    // Both have the same size and place, so only the order of creation decides between them.
    GameObject& below = widget("Below", nullptr, {200, 60});
    GameObject& above = widget("Above", nullptr, {200, 60});
    EXPECT_EQ(click(kCentre, kCentre), above.getComponent<Button>());
    // A canvas sorted over the first one wins, though it comes first in the scene.
    GameObject& top = *ctx.attach(ctx.newObject("Top"), nullptr, &scene);
    top.addComponent<Canvas>()->sortingOrder = 5;
    ctx.setActiveScene(scene);
    GameObject& front = widget("Front", &top, {200, 60});
    EXPECT_EQ(click(kCentre, kCentre), front.getComponent<Button>());
    (void)below;
}

// Drives one joystick through press, drag, release and switching off, reading the result from
// Input as a game would. The press is held from down() on, so a later move() reaches the stick
// even when it lies outside its rectangle.
TEST_F(UiPointerTest, TheJoystickKnobIsTheMovementAndLettingGoStops) {
    GameObject& o = *ctx.attach(ctx.newObject("Stick"), canvas, nullptr);
    // Half of 200 gives a reach of 100, so the press 50 to the right of the centre below reads as
    // 50 / 100 = 0.5.
    o.addComponent<RectTransform>()->size = {200, 200};
    Joystick* stick = o.addComponent<Joystick>();
    Input& input = ctx.get<Input>();

    EXPECT_TRUE(pointer.down({kCentre.x + 50, kCentre.y}, kScreen)) << "the joystick catches the press";
    EXPECT_FLOAT_EQ(input.move.x, 0.5f);
    EXPECT_FLOAT_EQ(input.move.y, 0);
    pointer.move({kCentre.x, kCentre.y + 300}, kScreen); // dragged far past the edge
    // Straight above the centre, so nothing of the earlier 0.5 may remain in x; the 300 upwards is
    // cut to the full deflection of 1.
    EXPECT_FLOAT_EQ(input.move.x, 0);
    EXPECT_FLOAT_EQ(input.move.y, 1);
    EXPECT_FLOAT_EQ(stick->knob().y, 1);
    // The joystick caught this press but is no button, so up() has none to return.
    EXPECT_EQ(pointer.up({kCentre.x, kCentre.y + 300}, kScreen), nullptr);
    EXPECT_EQ(input.move, (Vec2{0, 0}));
    EXPECT_FALSE(stick->held());
    // Switched off while held, it lets go too.
    pointer.down({kCentre.x - 100 + 1, kCentre.y}, kScreen);
    // The press was 99 left of the centre, one unit inside the edge, which gives about -0.99.
    EXPECT_LT(input.move.x, -0.9f);
    // No up() comes before this, so the stick itself has to clear the movement; otherwise the
    // player would walk on with no finger down.
    o.SetActive(false);
    EXPECT_EQ(input.move, (Vec2{0, 0}));
}

} // namespace
} // namespace gw
