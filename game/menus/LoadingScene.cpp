// The loading scene's two fills, its progress poll and the switch.
#include "game/menus/LoadingScene.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "sdk/Tovik.h"

namespace gw {

// Loads a scene in the background and holds its activation back until two flags are up: allow1
// from the timed fill, allow2 from the load's progress. start() launches the fills, startLoad()
// creates the operation, and _Loading() polls it by invoking itself again until the progress
// reaches 0.9. fixedUpdate() waits for both flags, then schedules the black image and the
// activation.
void LoadingScene::awake() {
    if (id != 1)
        if (TovikSdk* sdk = TovikSdk::Instance(ctx())) sdk->HideBanner();
}

void LoadingScene::start() {
    allow1 = false;
    allow2 = false;
    // The switch is made in fixedUpdate, and physics steps stop at time scale 0, so a scale left
    // at 0 by a finished level would hold the loading screen.
    ctx().time().timeScale = 1;
    if (!fill) {
        // Without the timed image the scene still loads, as soon as it can.
        ctx().log().error("LoadingScene on " + gameObject().path() + ": fill is not set");
        allow1 = true;
        startLoad();
        return;
    }
    // Both callbacks capture a bare `this`, hence the link to this component.
    tween::fillAmount(*fill, 0, 0).setLink(*this).onComplete([this] { startLoad(); });
    tween::fillAmount(*fill, 1, fillSeconds).setLink(*this).onComplete([this] { allow1 = true; });
}

void LoadingScene::startLoad() {
    async = ctx().get<SceneManager>().LoadSceneAsync(level);
    async->allowSceneActivation = false;
    _Loading();
}

void LoadingScene::_Loading() {
    // _Loading is also registered as an op, so it can be called before startLoad has made the
    // operation.
    if (!async) return;
    if (async->failed()) {
        // The level cannot be loaded: back to the menu rather than a loading
        // screen that never ends.
        ctx().log().error("LoadingScene: \"" + level + "\" cannot be loaded; back to the main menu");
        // No further poll is asked for on this path, and allow2 stays false.
        ctx().get<SceneManager>().LoadSceneOr("MainMenu", "");
        return;
    }
    const double p = async->progress();
    // 0.9 counts as loaded: a progress of 0.45 fills the image to 0.45, but 0.9 fills it to 1.
    if (p >= 0.9) {
        if (Image)
            tween::fillAmount(*Image, 1, 0).setLink(*this).onComplete([this] { allow2 = true; });
        else
            allow2 = true;
    } else if (Image) {
        tween::fillAmount(*Image, static_cast<float>(p), 0).setLink(*this).onComplete([this] {
            Invoke("_Loading", 0);
        });
    } else {
        Invoke("_Loading", 0);
    }
}

void LoadingScene::fixedUpdate() {
    if (!allow1 || !allow2) return;
    // Lowered first, so the next physics step returns at the top and the switch is scheduled once.
    allow1 = false;
    allow2 = false;
    // The black image is asked for without delay and the activation 0.2 seconds later, so the
    // image covers the change of scene.
    Invoke("activation", blackSeconds);
    Invoke("onblackscreen", 0);
}

void LoadingScene::onblackscreen() {
    if (blackImage) blackImage->gameObject().SetActive(true);
}

void LoadingScene::activation() {
    if (async) async->allowSceneActivation = true;
}

void LoadingScene::describe(Describe<LoadingScene>& d) {
    d.purpose(
         "The loading scene: loads the scene named `level` in the background while `Image` follows the real progress "
         "and `fill` fills over 9 seconds; once both are full it shows `blackImage` and switches to the loaded scene.")
        .reacts(Moment::Creation, "hides the mediator's banner unless `id` is 1.")
        .reacts(Moment::FirstFrame, "starts the fill, then the load.")
        .special("MainMenu", "where the player goes when `level` cannot be loaded.");
    d.field("Image", &LoadingScene::Image)
        .field("fill", &LoadingScene::fill)
        .field("blackImage", &LoadingScene::blackImage)
        .field("level", &LoadingScene::level)
        .field("id", &LoadingScene::id)
        .field("allow1", &LoadingScene::allow1)
        .field("allow2", &LoadingScene::allow2)
        .op("_Loading", &LoadingScene::_Loading)
        .op("activation", &LoadingScene::activation)
        .op("onblackscreen", &LoadingScene::onblackscreen);
}

GW_COMPONENT(LoadingScene)

} // namespace gw
