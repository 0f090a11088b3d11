// Reading the stored choice and showing its object.
#include "game/tasks/SaveOn.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gw {

// Reads an index from the player preferences and activates the object at that place in `obj`. This
// happens once, in start(), so a value stored afterwards does not change what this component has
// shown.
void SaveOn::start() {
    int stored = ctx().get<PlayerPrefs>().GetInt(name, 0);
    // The stored number is kept apart from the list, so it is checked before it is used as an
    // index: with three entries, 0 to 2 pass, while -1 and 3 are reported and activate nothing. An
    // empty `obj` fails even for the default 0.
    if (stored < 0 || stored >= static_cast<int>(obj.size()))
        return errors_.report(*this, "the value " + std::to_string(stored) + " stored under \"" + name +
                                         "\" names no entry of the " + std::to_string(obj.size()) + " in obj");
    // The other entries keep the state the scene gave them.
    if (obj[stored])
        obj[stored]->SetActive(true);
    else
        errors_.report(*this, "obj[" + std::to_string(stored) + "] is not set");
}

void SaveOn::describe(Describe<SaveOn>& d) {
    d.purpose("Shows a remembered choice: on its first frame it activates the entry of `obj` whose index is stored "
              "under the key `name` (entry 0 when nothing is stored); the other entries stay as the scene has them.")
        .reacts(Moment::FirstFrame, "reads the key and activates the entry.")
        .saves("w8B", "the default of `name`; `LiftItems.saveit` writes the key of its `saveitemName`, the frame "
                      "choice writes \"F\".");
    d.field("name", &SaveOn::name).field("obj", &SaveOn::obj);
}

GW_COMPONENT(SaveOn)

} // namespace gw
