// The mission briefing: opening, closing, its automatic close and its page.
#include "game/flow/MissionUI.h"

#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"

namespace gw {

// Shows the current level's briefing page in a sliding panel and keeps the HUD hidden meanwhile.
// The flag `active` decides what btnOpenBriefing does, so it is cleared before the first opening;
// left on, that call would close the panel instead. Opening queues close() by name, and close()
// moves the panel away and brings the HUD back. To show another page, setcurrentvalue has to come
// before an opening, because the text is fetched only then.
void MissionUI::start() {
    active = false;
    gm = ctx().findObjectOfType<GameManager>();
    currentPage = 0;
    autoclose = true;
    setHud(false);
    btnOpenBriefing();
}

void MissionUI::setHud(bool on) {
    if (BIM) BIM->renderHUD = on;
}

std::string MissionUI::currentPageText() {
    const std::string where = "MissionUI on " + gameObject().path() + ": ";
    if (!gm) {
        ctx().log().error(where + "there is no GameManager in the scene; the briefing shows no text");
        return "";
    }
    const int level = Preferences::Instance(ctx()).Level();
    if (level < 1 || level > static_cast<int>(gm->DText.size())) {
        ctx().log().error(where + "the briefing has no pages for level " + std::to_string(level) + " (it has " +
                          std::to_string(gm->DText.size()) + " levels); it shows no text");
        return "";
    }
    // Levels count from 1 and pages from 0, so level 3 on page 0 reads DText[2].DialogsText[0].
    // The level was checked above, which makes this index valid.
    const auto& pages = gm->DText[level - 1].DialogsText;
    if (currentPage < 0 || currentPage >= static_cast<int>(pages.size())) {
        ctx().log().error(where + "level " + std::to_string(level) + " has no briefing page " +
                          std::to_string(currentPage) + " (it has " + std::to_string(pages.size()) +
                          "); it shows no text");
        return "";
    }
    return pages[currentPage];
}

void MissionUI::btnOpenBriefing() {
    if (active) {
        close();
        return;
    }
    setHud(false);
    // close() does not cancel the queued automatic close, so it is done here. Opened at 0 s,
    // closed by hand at 2 s and reopened at 4 s, the panel would otherwise shut at 5 s instead of
    // 9 s.
    CancelInvoke("close");
    if (panelMission) {
        panelMission->SetActive(true);
    } else {
        ctx().log().error("MissionUI on " + gameObject().path() + ": panelMission is not set");
    }
    active = true;
    if (autoclose) Invoke("close", autoCloseSeconds);
    move_.kill();
    if (RectTransform* rect = panelMission ? panelMission->getComponent<RectTransform>() : nullptr)
        move_ = tween::anchorPosY(*rect, 0, 0.1f).setLink(*this);
    if (txtMission) {
        std::string page = currentPageText();
        Ref<Text> txt = txtMission;
        // Empties the text first, with a duration of 0, so the page types in from nothing rather
        // than over the previous one. The page is captured by value, and the reference is tested
        // again because the text may be gone by then.
        tween::text(*txtMission, "", 0).setLink(*this).onComplete([this, txt, page] {
            if (txt) tween::text(*txt, page, 0.1f).setLink(*this);
        });
    }
}

// The panel object stays active and is only moved out of view. When the automatic close arrives
// after a close by hand, it repeats these steps and ends in the same state.
void MissionUI::close() {
    setHud(true);
    move_.kill();
    if (RectTransform* rect = panelMission ? panelMission->getComponent<RectTransform>() : nullptr)
        move_ = tween::anchorPosY(*rect, hiddenY, 0).setLink(*this);
    active = false;
}

// Goes through GameManager's own LevelComplete, so its flags still apply and a call after the
// level has ended does nothing.
void MissionUI::latelevelComplete() {
    if (gm)
        gm->LevelComplete();
    else
        ctx().log().error("MissionUI on " + gameObject().path() + ": there is no GameManager to complete the level");
}

void MissionUI::describe(Describe<MissionUI>& d) {
    d.purpose("The mission briefing: the panel `panelMission` slides in with the current level's page (from "
              "`GameManager.DText`) in `txtMission`, closes by itself after 5 seconds unless `btnCloseBriefing` was "
              "pressed, and hides the HUD (`BIM`) while it is open.")
        .reacts(Moment::FirstFrame, "finds the scene's GameManager as `gm` and opens the briefing on page 0.")
        .saves("level", "read to pick the current level's pages.")
        .note("`btnOpenBriefing` opens the briefing, or closes it when open; `setcurrentvalue(i)` picks the page; "
              "`latelevelComplete` completes the level.");
    d.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("BIM", &MissionUI::BIM)
        .field("active", &MissionUI::active)
        .field("autoclose", &MissionUI::autoclose)
        .field("gm", &MissionUI::gm)
        .field("currentPage", &MissionUI::currentPage)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("close", &MissionUI::close)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing)
        .op("setcurrentvalue", &MissionUI::setcurrentvalue)
        .op("latelevelComplete", &MissionUI::latelevelComplete);
}

GW_COMPONENT(MissionUI)

} // namespace gw
