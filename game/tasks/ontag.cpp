// The tag relay: one firing per change of its object's tag into `Tag`.
#include "game/tasks/ontag.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace gw {

// Turns a comparison made every frame into one event per change. `tagged_` remembers that the
// current match has been told and is cleared once the tag differs, so leaving `Tag` and coming
// back fires again. A change that is undone between two updates goes unnoticed.
void ontag::update() {
    bool now = gameObject().tag == Tag;
    if (now && !tagged_) {
        tagged_ = true;
        managerevent.fire();
    } else if (!now) {
        tagged_ = false;
    }
}

void ontag::describe(Describe<ontag>& d) {
    d.purpose("A relay on a work spot: fires `managerevent` each time its own object comes to carry the tag `Tag`, so "
              "a level hears of every spot a task finishes.")
        .reacts(Moment::EveryFrame, "compares its object's tag with `Tag` and fires once per change into it (also on "
                                    "the first frame when the object carries it already).")
        .special("Un", "the default of `Tag`: the tag a task gives a finished work spot.");
    d.field("Tag", &ontag::Tag).field("managerevent", &ontag::managerevent);
}

GW_COMPONENT(ontag)

} // namespace gw
