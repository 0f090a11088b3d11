// The splash's wait and its way on to "MainMenu".
#include "game/menus/SplashScene.h"

#include "game/menus/LevelSelection.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"

namespace gw {

void SplashScene::start() {
    LevelSelection::startDialog(ctx());
    startRoutine(goToMenu());
}

Routine SplashScene::goToMenu() {
    co_await waitSeconds(seconds);
    ctx().get<SceneManager>().LoadSceneOr("MainMenu", "");
}

GW_COMPONENT(SplashScene)

} // namespace gw
