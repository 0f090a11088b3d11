// Level flow: the states Playing, Paused, Completed and Over, and the ways out.
#include "game/flow/GameManager.h"

#include "game/flow/Preferences.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "sdk/Tovik.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Runs the gameplay scene from its first frame until another scene is loaded. Completion, game
// over and pause stop scaled time, switch panels and queue the ad break; next, replay and menu all
// end in leaveFor. Two flags settle how a level ends: isOver lives on this component, while the
// completion guard sits in the context's statics, so it is cleared here, or a level played after a
// completed one could not complete. The stored level number links the flow to the briefing pages
// in DText and to the progress that LevelComplete and btn_Next write.
void GameManager::start() {
    ctx().statics<Shared>().non_reapeatLC = false;
    ctx().time().timeScale = 1;
    ctx().statics<AudioListener>().pause = false;
    if (!levelManager) levelManager = ctx().findObjectOfType<LevelManager>();
    startedAt_ = ctx().time().time;
}

// What the player did: the level's time (scaled, so pauses do not count) and
// its stages, one for every briefing page after the opening one (each stage
// opens with its goal page). The celebration's texts type in again on
// unscaled time, as the game stands still behind the panel.
void GameManager::showReport() {
    // Rounds to whole seconds and pads the seconds to two digits: 125.4 s becomes 125 and shows as
    // 2:05. The max keeps a negative difference out of the clock.
    long whole = std::lround(std::max(0.0, ctx().time().time - startedAt_));
    std::string clock = std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") + std::to_string(whole % 60);
    int level = Preferences::Instance(ctx()).Level();
    // One stage is the floor, and also what a level without an entry in DText reports. Four pages
    // give 3 stages; one page or none still gives 1.
    int stages = 1;
    if (level >= 1 && level <= static_cast<int>(DText.size()))
        stages = std::max(1, static_cast<int>(DText[level - 1].DialogsText.size()) - 1);
    std::string line =
        "Time " + clock + "     " + std::to_string(stages) + (stages == 1 ? " stage" : " stages") + " done";
    for (const Ref<Text>& text : summary)
        if (Text* t = text.get()) t->text = line;
    for (const Ref<Text>& text : celebration) {
        Text* t = text.get();
        if (!t) continue;
        // The full wording is copied before the text is cleared, because the tween needs it as the
        // goal to type towards.
        std::string full = t->text;
        t->text.clear();
        tween::text(*t, full, 0.8f).setUnscaled();
    }
}

// A missing panel is a scene configuration error: it is reported and the rest
// of the operation still runs, so the level never gets stuck half-way.
void GameManager::setActive(const Ref<GameObject>& panel, const char* field, bool value) {
    if (panel)
        panel->SetActive(value);
    else
        ctx().log().error("GameManager on " + gameObject().path() + ": " + field + " is not set");
}

void GameManager::LevelComplete() {
    auto& shared = ctx().statics<Shared>();
    // Tests both flags, as GameOver does, so whichever ending comes first wins and a repeated call
    // changes nothing.
    if (shared.non_reapeatLC || isOver) return;
    ctx().time().timeScale = 0;
    Preferences& store = Preferences::Instance(ctx());
    // Only finishing the highest unlocked level opens another: with 3 unlocked, completing 3 gives
    // 4, while replaying 2 leaves 3. The last rise is from 9 to 10.
    if (store.Level() == store.LevelUnlock() && store.LevelUnlock() <= 9) store.setLevelUnlock(store.LevelUnlock() + 1);
    setActive(pnLevelComplete, "pnLevelComplete", true);
    shared.non_reapeatLC = true;
    // Level 10 offers no next level. This number and the 9 above are written out, not taken from
    // Levels, so a change in the number of levels has to touch both.
    if (store.Level() == 10) setActive(nextButton, "nextButton", false);
    // The stored level is still the one just played, as btn_Next raises it later; the report's
    // stage count relies on that.
    showReport();
    Invoke("LateAdds", 0);
}

// The flags are tested when the delayed call runs, not when it is queued, so a game over during
// the delay makes the completion do nothing. GameOverDelay works the same way round.
void GameManager::LevelCompleteDelay(float value) { Invoke("LevelComplete", value); }

void GameManager::GameOver() {
    if (isOver || ctx().statics<Shared>().non_reapeatLC) return;
    ctx().time().timeScale = 0;
    isOver = true;
    setActive(pnGamePlay, "pnGamePlay", false);
    // Hidden as well, so that a game over does not leave the pause panel on screen next to its
    // own.
    setActive(pnPause, "pnPause", false);
    setActive(pnGameOver, "pnGameOver", true);
    Invoke("LateAdds", 0);
}

void GameManager::GameOverDelay(float value) { Invoke("GameOver", value); }

void GameManager::btn_pause() {
    ctx().time().timeScale = 0;
    setActive(pnGamePlay, "pnGamePlay", false);
    setActive(pnPause, "pnPause", true);
    Invoke("LateAdds", 0);
}

void GameManager::btn_resume() {
    ctx().time().timeScale = 1;
    setActive(pnGamePlay, "pnGamePlay", true);
    setActive(pnPause, "pnPause", false);
    // The resume hook: the banner shown by the ad break goes away again.
    if (TovikSdk* sdk = TovikSdk::Instance(ctx())) sdk->HideBanner();
}

// menuGoing_ covers the half second before the menu load is asked for, and isLoading() covers the
// load itself.
bool GameManager::leaving() { return menuGoing_ || ctx().get<SceneManager>().isLoading(); }

void GameManager::btn_Next() {
    if (leaving()) return;
    Preferences& store = Preferences::Instance(ctx());
    // A missing levelManager counts as zero levels, so the stored level stays as it is and the
    // loading scene still opens.
    int levels = levelManager ? static_cast<int>(levelManager->Levels.size()) : 0;
    if (!levelManager) ctx().log().error("GameManager on " + gameObject().path() + ": levelManager is not set");
    // Stored before the scene change, since LevelManager reads the level from the store when the
    // gameplay scene starts. With 10 levels, 3 becomes 4, while 10 stays 10 and is played again.
    if (store.Level() < levels) store.setLevel(store.Level() + 1);
    leaveFor("LoadingScene");
}

void GameManager::btn_Replay() {
    if (!leaving()) leaveFor("LoadingScene");
}

// A loading scene that cannot be loaded sends the player to the main menu
// rather than leaving the level's panel without a way on.
void GameManager::leaveFor(const std::string& scene) {
    ctx().get<SceneManager>().LoadSceneOr(scene, scene == "MainMenu" ? "" : "MainMenu");
}

void GameManager::btn_MainMenu() {
    if (leaving()) return;
    // A pause or an end panel leaves the scale at 0, so time is set running again before the
    // routine starts its wait.
    ctx().time().timeScale = 1;
    menuGoing_ = true;
    startRoutine(lateMenuGo());
}

Routine GameManager::lateMenuGo() {
    co_await waitSeconds(0.5);
    // Cleared right before the load, so from here leaving() rests on isLoading() alone, and a load
    // that does not start cannot keep the buttons blocked.
    menuGoing_ = false;
    leaveFor("MainMenu");
}

void GameManager::freezeRigidbody(Rigidbody* R) {
    if (R)
        R->constraints = RigidbodyConstraints::FreezeAll;
    else
        ctx().log().error("GameManager.freezeRigidbody: no rigid body given");
}

// Lifts every constraint, including any the body had before freezeRigidbody, as the earlier ones
// are not remembered.
void GameManager::releaseRigidbody(Rigidbody* R) {
    if (R)
        R->constraints = RigidbodyConstraints::None;
    else
        ctx().log().error("GameManager.releaseRigidbody: no rigid body given");
}

// Queued by name from LevelComplete, GameOver and btn_pause. Without an SDK instance the break is
// skipped and the level flow goes on as usual.
void GameManager::LateAdds() {
    if (TovikSdk* sdk = TovikSdk::Instance(ctx())) {
        sdk->ShowSequence(1);
        sdk->ShowBanner();
    }
}

void GameManager::describe(Describe<GameManager>& d) {
    d.purpose("The level flow of the gameplay scene: level complete (unlocking the next level), game over, pause and "
              "resume, next level, replay and back to the menu, the ad break after each, and freezing or releasing "
              "rigid bodies for the tasks' event lists.")
        .reacts(Moment::FirstFrame, "sets the time scale to 1 and allows one completion for the level.")
        .special("LoadingScene", "the scene `btn_Next` and `btn_Replay` open; \"MainMenu\" is the one `btn_MainMenu` "
                                 "opens (and the fallback when the loading scene cannot be loaded).")
        .saves("level", "the level being played; `btn_Next` raises it by one.")
        .saves("levelUnlock", "the highest level the player may choose; `LevelComplete` raises it when the level "
                              "played is the highest unlocked one (up to 10).")
        .note(
            "`LevelComplete`, `GameOver` and `btn_pause` set the time scale to 0; a level completes once, and no game "
            "over follows a completion. `LevelCompleteDelay(s)` and `GameOverDelay(s)` do the same after s seconds.")
        .note("`btn_Next`, `btn_Replay` and `btn_MainMenu` act once per scene change: a press while a scene change is "
              "on its way (another press in the same frame, or the menu's half-second delay) does nothing.")
        .note("`DText` holds the briefing pages of each level (entry level - 1), which `MissionUI` shows.")
        .note("When the level completes, each text of `summary` shows the level's time (pauses left out) and its "
              "stages (the level's briefing pages after the first), and each text of `celebration` types in again "
              "over 0.8 s of unscaled time.");
    // LevelComplete, GameOver and LateAdds are also queued through Invoke by these same strings,
    // so renaming one means changing its op and its Invoke calls together.
    d.field("DText", &GameManager::DText)
        .field("pnLevelComplete", &GameManager::pnLevelComplete)
        .field("pnGamePlay", &GameManager::pnGamePlay)
        .field("pnGameOver", &GameManager::pnGameOver)
        .field("pnPause", &GameManager::pnPause)
        .field("nextButton", &GameManager::nextButton)
        .field("levelManager", &GameManager::levelManager)
        .field("isOver", &GameManager::isOver)
        .field("blackscreen", &GameManager::blackscreen)
        .field("summary", &GameManager::summary)
        .field("celebration", &GameManager::celebration)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("LevelCompleteDelay", &GameManager::LevelCompleteDelay)
        .op("GameOver", &GameManager::GameOver)
        .op("GameOverDelay", &GameManager::GameOverDelay)
        .op("btn_pause", &GameManager::btn_pause)
        .op("btn_resume", &GameManager::btn_resume)
        .op("btn_Next", &GameManager::btn_Next)
        .op("btn_Replay", &GameManager::btn_Replay)
        .op("btn_MainMenu", &GameManager::btn_MainMenu)
        .op("freezeRigidbody", &GameManager::freezeRigidbody)
        .op("releaseRigidbody", &GameManager::releaseRigidbody)
        .op("LateAdds", &GameManager::LateAdds);
}

GW_COMPONENT(GameManager)

} // namespace gw
