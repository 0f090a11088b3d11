// The staircase task: while the character (tagged `Tag`) stands in the
// volume, the next piece is shown and the button offered; each press gives
// that piece its final material and moves on; the last piece fires `Call`
// once. The piece index is shared by every staircase of the run.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

namespace gw {

class Stairs : public Component {
public:
    std::vector<Ref<GameObject>> objs; // the pieces, in building order
    MaterialRef mat;
    std::string Tag;
    Ref<GameObject> button;
    EventList Call;

    // The class-wide index of the next piece, one for the whole run.
    struct Shared {
        int count = 0;
    };

    void start() override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;

    void Doit();

    static void describe(Describe<Stairs>& d);

private:
    // The piece the shared index names in this staircase, or null: after the
    // last piece (nothing to show), or past this staircase's pieces (told once).
    GameObject* currentPiece();

    bool enough = false; // the staircase is complete
    TaskErrors errors_;
};

} // namespace gw
