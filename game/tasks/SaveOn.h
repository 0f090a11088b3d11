// Shows a remembered choice: on its first frame, activates the entry of `obj`
// whose index is stored under the key `name` (entry 0 when nothing is stored).
#pragma once

#include "game/tasks/TaskSupport.h"

#include <string>
#include <vector>

namespace gw {

class SaveOn : public Component {
public:
    std::string name = "w8B";
    std::vector<Ref<GameObject>> obj;

    void start() override;

    static void describe(Describe<SaveOn>& d);

private:
    TaskErrors errors_;
};

} // namespace gw
