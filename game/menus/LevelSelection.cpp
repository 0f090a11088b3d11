// Locks from the stored progress, and choosing a level.
#include "game/menus/LevelSelection.h"

#include "game/flow/Preferences.h"
#include "game/menus/MainMenuUI.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace gw {

// Turns stored progress into open and locked level buttons, and a pressed button into a stored
// level and a scene load. `start` repairs the unlocked level before the locks are worked out from
// it. `btnSelectLevel` shows the activity indicator, saves the choice and opens the loading scene;
// `LevelManager::start` later reads that choice from `Preferences`.
void LevelSelection::startDialog(Context& ctx) {
    ctx.app().setActivityIndicatorStyle(ActivityIndicatorStyle::Large);
    ctx.app().startActivityIndicator();
}

void LevelSelection::start() {
    ctx().time().timeScale = 1;
    Preferences& store = Preferences::Instance(ctx());
    const std::string where = "LevelSelection on " + gameObject().path() + ": ";
    const int count = static_cast<int>(levels.size());
    // A damaged or edited store: level 1 is always open, and no more than the
    // game's levels can be. The repaired value is stored, so that completing
    // the highest level unlocks the next one again.
    if (count > 0 && (store.LevelUnlock() < 1 || store.LevelUnlock() > count)) {
        const int nearest = std::clamp(store.LevelUnlock(), 1, count);
        ctx().log().error("the stored unlocked level " + std::to_string(store.LevelUnlock()) +
                          " is outside levels 1 to " + std::to_string(count) + "; it is taken as " +
                          std::to_string(nearest));
        store.setLevelUnlock(nearest);
    }
    if (locks.size() < levels.size())
        ctx().log().error(where + "has " + std::to_string(locks.size()) + " locks for " + std::to_string(count) +
                          " level buttons");
    for (int i = 0; i < count; ++i) {
        const bool locked = i + 1 > store.LevelUnlock();
        if (levels[i])
            levels[i]->interactable = !locked;
        else
            ctx().log().error(where + "levels[" + std::to_string(i) + "] is not set");
        if (i < static_cast<int>(locks.size()) && locks[i]) locks[i]->SetActive(locked);
        // A level below the highest unlocked one has been completed.
        if (i < static_cast<int>(marks.size()) && marks[i]) marks[i]->SetActive(i + 1 < store.LevelUnlock());
    }
}

void LevelSelection::btnSelectLevel(int levelNum) {
    // A second press while the first one's scene change is on its way (two
    // in one frame) changes nothing: the level first chosen is played.
    if (ctx().get<SceneManager>().isLoading()) return;
    // The game's ten levels, or as many as the panel has buttons for.
    const int count = levels.empty() ? 10 : static_cast<int>(levels.size());
    if (levelNum < 1 || levelNum > count) {
        ctx().log().error("LevelSelection on " + gameObject().path() + ": there is no level " +
                          std::to_string(levelNum) + " (levels 1 to " + std::to_string(count) +
                          "); the button does nothing");
        return;
    }
    startDialog(ctx());
    Preferences::Instance(ctx()).setLevel(levelNum);
    // A loading scene that cannot be loaded leaves the player in the menu.
    ctx().get<SceneManager>().LoadSceneOr("LoadingScene", "");
}

void LevelSelection::btn_back() {
    PlaySound();
    // Either panel may be unset; the other one is still switched.
    if (mainMenu) mainMenu->SetActive(true);
    if (levelSelection) levelSelection->SetActive(false);
}

void LevelSelection::PlaySound() {
    // The click sound belongs to the menu component, which is looked up on each call, so no
    // reference has to be set in the scene.
    if (MainMenuUI* menu = ctx().findObjectOfType<MainMenuUI>())
        menu->PlaySound();
    else
        ctx().log().error("LevelSelection: there is no MainMenuUI in the scene to play the click");
}

void LevelSelection::describe(Describe<LevelSelection>& d) {
    d.purpose("The level selection panel: a button per level (`levels`), locked (with `locks` shown) above the highest "
              "unlocked level; `btnSelectLevel(n)` stores level n and opens the loading scene; `btn_back` returns to "
              "`mainMenu`.")
        .reacts(Moment::FirstFrame,
                "makes the buttons above the unlocked level not interactable and shows their locks; shows the `marks` "
                "of the levels below it (completed).")
        .special("LoadingScene", "the scene a level button opens.")
        .saves("levelUnlock", "read on the first frame (set back into 1 to 10 when it is outside).")
        .saves("level", "written by `btnSelectLevel`.");
    d.field("mainMenu", &LevelSelection::mainMenu)
        .field("levelSelection", &LevelSelection::levelSelection)
        .field("levels", &LevelSelection::levels)
        .field("locks", &LevelSelection::locks)
        .field("marks", &LevelSelection::marks)
        .op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .op("btn_back", &LevelSelection::btn_back)
        .op("PlaySound", &LevelSelection::PlaySound);
}

GW_COMPONENT(LevelSelection)

} // namespace gw
