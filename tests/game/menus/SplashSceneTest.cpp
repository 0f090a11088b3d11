// The splash: the large activity indicator at once, the main menu 3 s later.
#include "game/menus/SplashScene.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

TEST_F(RunFixture, SplashShowsTheIndicatorAndReachesTheMenuAfterThreeSeconds) {
    startRun("Splash");
    EXPECT_FALSE(ctx->app().activityIndicatorShown());
    frames(1);
    EXPECT_TRUE(ctx->app().activityIndicatorShown());
    EXPECT_EQ(ctx->app().activityIndicatorStyle(), ActivityIndicatorStyle::Large);
    seconds(2.9);
    EXPECT_EQ(activeScene(), "Splash");
    seconds(0.2);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

} // namespace
} // namespace gw::test
