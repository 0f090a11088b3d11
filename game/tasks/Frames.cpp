// Opening the frame choice, taking a frame, showing the stored one.
#include "game/tasks/Frames.h"

#include "game/tasks/StepCues.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gw {

namespace {
// Stops the game for a choice among `objs` and brings the chosen object into the scene. A matching
// entry opens the panel and sets the time scale to 0; `selectit` reverses both and stores the
// chosen index, which `OnIt` reads back to show the same object. This key joins the two methods. A
// stored index names the same frame only while the order of `objs` is unchanged, so new frames
// belong at the end.
const char* const frameKey = "F";
} // namespace

void Frames::onTriggerEnter(GameObject& other) {
    if (other.tag != Tag) return;
    // Without the panel nothing could be chosen and the game would stay stopped.
    if (!FrameUI) return errors_.report(*this, "FrameUI is not set; the choice does not open");
    FrameUI->SetActive(true);
    setActiveOrReport(errors_, *this, CharacterControlls, "CharacterControlls", false);
    // Nothing else in this class sets the scale back, so it stays 0 until `selectit` is called
    // with an index in range.
    ctx().time().timeScale = 0;
    switchVolumeOff();
}

// The object's trigger box (a solid box beside it is left alone).
void Frames::switchVolumeOff() {
    BoxCollider* volume = nullptr;
    // The first box found is kept and gives way only when it is solid and a later one is a
    // trigger. Of solid, trigger, trigger the second is taken; if all are solid, the first is
    // switched off.
    for (const auto& c : gameObject().components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && (!volume || (box->isTrigger && !volume->isTrigger)))
            volume = box;
    if (volume)
        volume->setEnabled(false);
    else
        errors_.report(*this, "no BoxCollider to switch off; the choice may open again");
}

void Frames::selectit(int id) {
    // Checked before anything changes, so a refused index leaves the panel open for another
    // choice. With 3 frames, 0 to 2 pass while -1 and 3 are refused.
    if (id < 0 || id >= static_cast<int>(objs.size()))
        return errors_.report(*this, "selectit(" + std::to_string(id) + ") names no frame of the " +
                                         std::to_string(objs.size()) + " in objs; nothing is chosen");
    onit = objs[id];
    setActiveOrReport(errors_, *this, FrameUI, "FrameUI", false);
    // An unset entry is reported but does not end the method: the panel is already closed, and
    // returning here would leave the game stopped with no way to choose.
    if (onit)
        onit->SetActive(true);
    else
        errors_.report(*this, "objs[" + std::to_string(id) + "] is not set");
    setActiveOrReport(errors_, *this, floor, "floor", true);
    setActiveOrReport(errors_, *this, CharacterControlls, "CharacterControlls", true);
    ctx().time().timeScale = 1;
    cueDone(onit.get());
    // Runs with the time scale back at 1 but before the index is stored, so a listener that reads
    // the key now still gets the earlier choice.
    Call.fire();
    // Stored without a flush: it reaches the file with the next save of the preferences.
    ctx().get<PlayerPrefs>().SetInt(frameKey, id);
}

// Only shows the stored frame; the floor, the time scale and `Call` are left alone.
void Frames::OnIt() {
    auto& prefs = ctx().get<PlayerPrefs>();
    // Asked first because 0 is a valid index: a fallback number for an absent key could pass for a
    // real choice of a frame.
    if (!prefs.HasKey(frameKey)) return;
    int stored = prefs.GetInt(frameKey);
    // The range is checked again because the index comes from the preferences, and may have been
    // stored when `objs` was longer.
    if (stored < 0 || stored >= static_cast<int>(objs.size()))
        return errors_.report(*this, "the stored frame " + std::to_string(stored) + " names no frame of the " +
                                         std::to_string(objs.size()) + " in objs");
    if (objs[stored])
        objs[stored]->SetActive(true);
    else
        errors_.report(*this, "objs[" + std::to_string(stored) + "] is not set");
}

void Frames::describe(Describe<Frames>& d) {
    d.purpose(
         "The frame choice, on a trigger volume: when the character enters, the game stops and the panel `FrameUI` "
         "opens; `selectit(i)` puts the frame `objs[i]` and `floor` in place, resumes the game and fires `Call`.")
        .reacts(Moment::ContactEnter,
                "an object tagged `Tag` (the character) opens the choice: `FrameUI` shows, `CharacterControlls` hides, "
                "the time scale goes to 0, and the object's trigger box is switched off so the choice opens once.")
        .saves("F", "the index of the chosen frame, written by `selectit`; `OnIt` shows that frame again (nothing when "
                    "the key is absent), and a `SaveOn` named \"F\" can too.");
    d.field("objs", &Frames::objs)
        .field("Tag", &Frames::Tag)
        .field("FrameUI", &Frames::FrameUI)
        .field("floor", &Frames::floor)
        .field("CharacterControlls", &Frames::CharacterControlls)
        .field("Call", &Frames::Call)
        .op("selectit", &Frames::selectit)
        .op("OnIt", &Frames::OnIt);
}

GW_COMPONENT(Frames)

} // namespace gw
