// The frame choice: the first entry of the character (tagged `Tag`) pauses
// the game and opens the panel of frames, and switches the volume off so the
// choice opens once. Choosing puts the frame and the floor in place, resumes,
// fires `Call` and remembers the choice under the key "F", which OnIt shows again.
#pragma once

#include "game/tasks/TaskSupport.h"

#include <string>
#include <vector>

namespace gw {

class Frames : public Component {
public:
    std::vector<Ref<GameObject>> objs; // the frames to choose from
    std::string Tag;
    Ref<GameObject> FrameUI;
    Ref<GameObject> floor;
    Ref<GameObject> CharacterControlls;
    EventList Call;

    void onTriggerEnter(GameObject& other) override;

    void selectit(int id);
    void OnIt();

    static void describe(Describe<Frames>& d);

private:
    void switchVolumeOff();

    Ref<GameObject> onit; // the frame chosen last
    TaskErrors errors_;
};

} // namespace gw
