// The mission briefing: a panel that slides in with the current level's page
// of instructions, closes by itself after 5 seconds unless told not to, and
// hides the HUD's indicators while it is open.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/tween/Tween.h"
#include "platform/ui/HudManager.h"
#include "platform/ui/Widgets.h"

namespace gw {

class GameManager;

class MissionUI : public Component {
public:
    Ref<Text> txtMission;
    Ref<GameObject> panelMission;
    Ref<HudManager> BIM;
    bool active = false;
    bool autoclose = true;
    Ref<GameManager> gm;
    int currentPage = 0;

    // Where the panel waits out of view; the layout puts this far below any screen.
    static constexpr float hiddenY = 4398;
    static constexpr float autoCloseSeconds = 5;

    void start() override;

    void btnOpenBriefing();
    void close();
    void btnCloseBriefing() { autoclose = false; }
    void setcurrentvalue(int i) { currentPage = i; }
    void latelevelComplete();

    // The text of the page to show now; "" after an error line when the
    // briefing holds no such page.
    std::string currentPageText();

    static void describe(Describe<MissionUI>& d);

private:
    void setHud(bool on);
    // The panel's one movement in flight (slide-in or jump away): a new one
    // replaces it, so a close during the slide-in ends out of view.
    Tween move_;
};

} // namespace gw
