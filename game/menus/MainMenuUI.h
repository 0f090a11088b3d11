// The main menu: its panels (menu, level selection, exit dialog, help and
// rate), the click sound of every button, the store links and quitting.
#pragma once

#include "platform/core/AudioSource.h"
#include "platform/core/ComponentDecl.h"

#include <string>

namespace gw {

class MainMenuUI : public Component {
public:
    std::string BtnClickClip; // the click sound
    Ref<AudioSource> srcBtnClick;
    Ref<GameObject> MainMenu;
    Ref<GameObject> panelLevel;
    Ref<GameObject> exit_Panel;

    void start() override;

    void btn_Play();
    void btn_help_Back();
    void btn_More_Fun();
    void btn_rate_Now();
    void btn_rate_Later();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();
    void PlaySound();

    static void describe(Describe<MainMenuUI>& d);

private:
    void show(const Ref<GameObject>& panel, const char* field, bool value);
    void open(const std::string& url, const char* what);
};

} // namespace gw
