// Reading the stored choice and showing its object.
#include "game/tasks/SaveOn.h"

#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gw {

void SaveOn::start() {
    int stored = ctx().get<PlayerPrefs>().GetInt(name, 0);
    if (stored < 0 || stored >= static_cast<int>(obj.size()))
        return errors_.report(*this, "the value " + std::to_string(stored) + " stored under \"" + name +
                                         "\" names no entry of the " + std::to_string(obj.size()) + " in obj");
    // The other entries keep the state the scene gave them.
    if (obj[stored])
        obj[stored]->SetActive(true);
    else
        errors_.report(*this, "obj[" + std::to_string(stored) + "] is not set");
}

void SaveOn::describe(Describe<SaveOn>& d) { d.field("name", &SaveOn::name).field("obj", &SaveOn::obj); }

GW_COMPONENT(SaveOn)

} // namespace gw
