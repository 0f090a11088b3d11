// The player's keys at the window: named keys down for the frame, WASD and the
// arrows as the movement vector, written only when the keys change.
#include "platform/render/PlayerInput.h"

#include "platform/core/Context.h"
#include "platform/core/Input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gw {
namespace {

struct PlayerInputTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    PlayerInput keys;
    Input& input = ctx.get<Input>();

    void key(WindowEvent::Kind kind, const std::string& name) {
        WindowEvent e;
        e.kind = kind;
        e.key = name;
        keys.apply(ctx, e, {1280, 720});
    }
};

TEST_F(PlayerInputTest, HeldKeysMoveAndReleasedKeysStop) {
    struct Case {
        std::vector<std::string> held;
        Vec2 move;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{{"W"}, {0, 1}},     {{"Up"}, {0, 1}},     {{"S"}, {0, -1}},     {{"A"}, {-1, 0}},
                          {{"Right"}, {1, 0}}, {{"W", "D"}, {d, d}}, {{"W", "S"}, {0, 0}}, {{"Left", "Down"}, {-d, -d}},
                          {{"Q"}, {0, 0}}};
    for (const Case& c : cases) {
        for (const auto& k : c.held) key(WindowEvent::Kind::KeyDown, k);
        keys.endOfEvents(ctx);
        EXPECT_NEAR(input.move.x, c.move.x, 1e-6) << c.held[0];
        EXPECT_NEAR(input.move.y, c.move.y, 1e-6) << c.held[0];
        for (const auto& k : c.held) key(WindowEvent::Kind::KeyUp, k);
        keys.endOfEvents(ctx);
        EXPECT_EQ(input.move, (Vec2{0, 0}));
    }
}

TEST_F(PlayerInputTest, KeysDownAreNamedForTheFrameAndOthersMovementsStandWhileNoKeyChanges) {
    key(WindowEvent::Kind::KeyDown, "Escape");
    key(WindowEvent::Kind::KeyDown, "P");
    EXPECT_TRUE(input.keyDown("Escape"));
    EXPECT_TRUE(input.keyDown("P"));
    ctx.frame(0.01);
    EXPECT_FALSE(input.anyKeyDown()) << "forgotten at the end of the frame";
    // The joystick, the console or a bot wrote a movement: no key changed, so it stands.
    input.move = {0.3f, 0.4f};
    keys.endOfEvents(ctx);
    EXPECT_EQ(input.move, (Vec2{0.3f, 0.4f}));
}

} // namespace
} // namespace gw
