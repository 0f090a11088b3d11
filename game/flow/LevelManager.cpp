// Choosing and activating the current level's root.
#include "game/flow/LevelManager.h"

#include "game/flow/Preferences.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace gw {

// Settles which level is played, then switches on that level's root. The number comes from the
// store or the test setting, is forced into the range of Levels, and is written back whenever it
// differs from the store, so the briefing and the level flow, which read the store, agree with the
// root shown. No root is switched off here, so the scene has to hold the others inactive.
void LevelManager::start() {
    Preferences& store = Preferences::Instance(ctx());
    if (testLevel) {
        curLevel = testLevelNum;
        // The test level replaces the player's stored level, and stays stored after testLevel is
        // turned off.
        store.setLevel(testLevelNum);
    } else {
        curLevel = store.Level();
    }
    // A damaged or edited store could name a level that does not exist; play
    // the nearest one instead of leaving the game without a level.
    const int count = static_cast<int>(Levels.size());
    // With 5 levels, a stored 8 plays 5 and a stored 0 plays 1. An empty list is kept out because
    // clamp needs an upper bound no lower than 1.
    if (count > 0 && (curLevel < 1 || curLevel > count)) {
        int nearest = std::clamp(curLevel, 1, count);
        ctx().log().error("LevelManager on " + gameObject().path() + ": level " + std::to_string(curLevel) +
                          " does not exist (Levels lists levels 1 to " + std::to_string(count) + "); playing level " +
                          std::to_string(nearest));
        curLevel = nearest;
        store.setLevel(nearest);
    }
    if (count == 0) {
        ctx().log().error(
            "LevelManager on " + gameObject().path() +
            ": Levels is empty, so no level is played (list the levels' roots: \"Levels\": [\"@Level1\"])");
    } else if (GameObject* root = Levels[curLevel - 1].get()) {
        root->SetActive(true);
    } else {
        ctx().log().error("LevelManager on " + gameObject().path() + ": Levels[" + std::to_string(curLevel - 1) +
                          "] is not set");
    }
    ctx().log().info("level " + std::to_string(store.Level()));
}

void LevelManager::describe(Describe<LevelManager>& d) {
    d.purpose("Activates the root object of the level being played (`Levels`, entry level - 1) when the gameplay scene "
              "starts.")
        .reacts(Moment::FirstFrame, "reads the stored level (or takes `testLevelNum` when `testLevel` is on) and "
                                    "activates its root; a level that does not exist plays the nearest one.")
        .saves("level", "read on the first frame; written when `testLevel` is on or the stored level did not exist.");
    d.field("Levels", &LevelManager::Levels)
        .field("curLevel", &LevelManager::curLevel)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
}

GW_COMPONENT(LevelManager)

} // namespace gw
