// The main menu's buttons.
#include "game/menus/MainMenuUI.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "sdk/Tovik.h"

namespace gw {

// Answers the main menu's buttons by switching panels, opening store addresses or quitting.
// start() adds the audio source that PlaySound() needs, and the button methods play the click
// before they act. Panel changes go through show() and addresses through open(); both log a
// missing target and return, so the rest of a button's steps still run.
void MainMenuUI::start() {
    srcBtnClick = gameObject().addComponent<AudioSource>();
    // The pause flag and the time scale belong to the context, not to this scene, so values left
    // by a stopped level would carry over into the menu.
    ctx().statics<AudioListener>().pause = false;
    ctx().time().timeScale = 1;
}

// `field` only names the panel in the log. With MainMenu unset, btn_Play logs the error and still
// shows panelLevel.
void MainMenuUI::show(const Ref<GameObject>& panel, const char* field, bool value) {
    if (panel)
        panel->SetActive(value);
    else
        ctx().log().error("MainMenuUI on " + gameObject().path() + ": " + field + " is not set");
}

// `what` is placed inside the log sentence, so it has to read as an adjective, as "more-games"
// does.
void MainMenuUI::open(const std::string& url, const char* what) {
    if (url.empty()) {
        ctx().log().error(std::string("MainMenuUI: there is no ") + what + " address to open");
        return;
    }
    ctx().app().OpenURL(url);
}

void MainMenuUI::PlaySound() {
    if (!srcBtnClick) return; // before the menu's first frame, or its source was removed
    // Set on each click, so a changed BtnClickClip is heard from the next press on.
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void MainMenuUI::btn_Play() {
    PlaySound();
    show(MainMenu, "MainMenu", false);
    show(panelLevel, "panelLevel", true);
}

void MainMenuUI::btn_help_Back() {
    PlaySound();
    show(MainMenu, "MainMenu", true);
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    // Without an SDK instance the address is empty, which open() logs instead of opening.
    open(sdk ? sdk->MoreFunURL() : "", "more-games");
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    open(sdk ? sdk->RateUsURL() : "", "rate-us");
    // Reached whether or not an address was opened, so the player gets the menu back.
    show(MainMenu, "MainMenu", true);
}

void MainMenuUI::btn_rate_Later() {
    PlaySound();
    show(MainMenu, "MainMenu", true);
}

void MainMenuUI::btn_Exit() {
    PlaySound();
    // MainMenu is left as it is here; btn_Exit_No hides the dialog and switches the menu on in any
    // case.
    show(exit_Panel, "exit_Panel", true);
}

void MainMenuUI::btn_Exit_Yes() {
    PlaySound();
    ctx().app().Quit();
}

void MainMenuUI::btn_Exit_No() {
    PlaySound();
    show(exit_Panel, "exit_Panel", false);
    show(MainMenu, "MainMenu", true);
}

void MainMenuUI::describe(Describe<MainMenuUI>& d) {
    d.purpose("The main menu: its panels (`MainMenu`, `panelLevel`, `exit_Panel`), the click sound `BtnClickClip` of "
              "every button, the store links (more games, rate us) and quitting.")
        .reacts(Moment::FirstFrame,
                "adds the audio source of the click sound to its object and sets the time scale to 1.");
    d.field("BtnClickClip", &MainMenuUI::BtnClickClip)
        .field("srcBtnClick", &MainMenuUI::srcBtnClick)
        .field("MainMenu", &MainMenuUI::MainMenu)
        .field("panelLevel", &MainMenuUI::panelLevel)
        .field("exit_Panel", &MainMenuUI::exit_Panel)
        .op("btn_Play", &MainMenuUI::btn_Play)
        .op("btn_help_Back", &MainMenuUI::btn_help_Back)
        .op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
        .op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
        .op("btn_rate_Later", &MainMenuUI::btn_rate_Later)
        .op("btn_Exit", &MainMenuUI::btn_Exit)
        .op("btn_Exit_Yes", &MainMenuUI::btn_Exit_Yes)
        .op("btn_Exit_No", &MainMenuUI::btn_Exit_No)
        .op("PlaySound", &MainMenuUI::PlaySound);
}

GW_COMPONENT(MainMenuUI)

} // namespace gw
