// The hazard's entry reaction.
#include "game/tasks/GameOver.h"

#include "platform/core/Reflection.h"

namespace gw {

// Passes each entry of an object tagged `Tag` on to `gm`; no latch is kept, so a second matching
// entry calls it again, and an unset `gm` is only reported.
void GameOver::onTriggerEnter(GameObject& other) {
    if (other.tag != Tag) return;
    if (gm)
        gm->GameOver();
    else
        errors_.report(*this, "gm is not set; the level does not end");
}

void GameOver::describe(Describe<GameOver>& d) {
    d.purpose("A hazard volume: an object tagged `Tag` that enters it ends the level with the game-over panel (`gm`'s "
              "`GameOver`).")
        .reacts(Moment::ContactEnter, "an object tagged `Tag` (the other object) ends the level through `gm`.");
    d.field("Tag", &GameOver::Tag).field("gm", &GameOver::gm);
}

GW_COMPONENT(GameOver)

} // namespace gw
