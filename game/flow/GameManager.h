// The level flow of the gameplay scene: level complete, game over, pause and
// resume, leaving the level, unlocking the next level, the ad break, and
// freezing or releasing rigid bodies for the tasks' event lists.
#pragma once

#include "game/flow/Dialogs.h"
#include "game/flow/LevelManager.h"
#include "platform/core/ComponentDecl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

namespace gw {

class GameManager : public Component {
public:
    std::vector<Dialogs> DText; // briefing pages per level, entry Level - 1
    Ref<GameObject> pnLevelComplete;
    Ref<GameObject> pnGamePlay;
    Ref<GameObject> pnGameOver;
    Ref<GameObject> pnPause;
    Ref<GameObject> nextButton;
    Ref<LevelManager> levelManager;
    bool isOver = false;
    Ref<Image> blackscreen;
    // The level-complete panel's report: texts that show the time the level
    // took and its stage count, and texts typed in again as a short
    // celebration when the panel shows.
    std::vector<Ref<Text>> summary;
    std::vector<Ref<Text>> celebration;

    // The completion guard, one for the whole run: set when a level completes,
    // it blocks a second completion and any game over afterwards.
    struct Shared {
        bool non_reapeatLC = false;
    };

    void start() override;

    void LevelComplete();
    void LevelCompleteDelay(float value);
    void GameOver();
    void GameOverDelay(float value);
    void btn_pause();
    void btn_resume();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void freezeRigidbody(Rigidbody* R);
    void releaseRigidbody(Rigidbody* R);

    // The ad break; run only as the delayed call "LateAdds".
    void LateAdds();

    static void describe(Describe<GameManager>& d);

private:
    Routine lateMenuGo();
    // Whether a scene change is already on its way (a second press of a
    // button that leaves the level, in the same frame or during the menu's
    // delay, does nothing).
    bool leaving();
    void leaveFor(const std::string& scene);
    bool menuGoing_ = false;
    void setActive(const Ref<GameObject>& panel, const char* field, bool value);
    void showReport();

    double startedAt_ = 0; // scaled time when the level started
};

} // namespace gw
