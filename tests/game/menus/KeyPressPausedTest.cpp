// KeyPressPaused: the four keys set the time scale, at most one per frame in
// the order of the fields; its first frame does nothing.
#include "game/menus/KeyPressPaused.h"
#include "platform/core/Input.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

TEST_F(RunFixture, KeysSetTheTimeScaleOnePerFrameAfterTheFirstFrame) {
    startRun("Gameplay");
    addSceneText(R"({ "objects": [ { "name": "Keys", "components": [ { "type": "KeyPressPaused" } ] } ] })");
    Input& input = ctx->get<Input>();
    input.pressKey("7");
    frames(1);
    EXPECT_EQ(ctx->time().timeScale, 1) << "nothing on its first frame";
    struct Case {
        std::vector<std::string> keys;
        float scale;
    } cases[] = {
        {{"8"}, 0.05f}, {{"0"}, 1}, {{"9"}, 0.3f}, {{"7"}, 0}, {{"0", "8"}, 0.05f}, {{"X"}, 0.05f}, {{}, 0.05f},
    };
    for (const Case& c : cases) {
        for (auto& k : c.keys) input.pressKey(k);
        frames(1);
        EXPECT_EQ(ctx->time().timeScale, c.scale) << (c.keys.empty() ? "none" : c.keys[0]);
    }
}

} // namespace
} // namespace gw::test
