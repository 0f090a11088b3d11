// StayAwake: one object kept per run, however often its scene loads, and the
// screen never sleeps.
#include "game/menus/StayAwake.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

TEST_F(RunFixture, StayAwakeKeepsOneObjectAcrossReloadsAndTheScreenOn) {
    startRun("Consent");
    EXPECT_EQ(ctx->app().sleepTimeout, App::NeverSleep);
    for (int load = 0; load < 2; ++load) {
        scenes().LoadScene("Consent");
        frames(2);
    }
    EXPECT_EQ(ctx->findObjectsOfType<StayAwake>().size(), 1u);
    EXPECT_EQ(ctx->findObjectOfType<StayAwake>()->gameObject().scene(), &ctx->keptScene());
    EXPECT_EQ(ctx->app().sleepTimeout, App::NeverSleep);
    scenes().LoadScene("MainMenu");
    frames(1);
    EXPECT_EQ(ctx->findObjectsOfType<StayAwake>().size(), 1u) << "kept across other scenes too";
}

} // namespace
} // namespace gw::test
