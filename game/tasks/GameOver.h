// Hazard volume: an object tagged `Tag` entering it ends the level through
// the scene's level flow manager (GameManager::GameOver).
#pragma once

#include "game/flow/GameManager.h"
#include "game/tasks/TaskSupport.h"

#include <string>

namespace gw {

class GameOver : public Component {
public:
    std::string Tag;
    Ref<GameManager> gm;

    void onTriggerEnter(GameObject& other) override;

    static void describe(Describe<GameOver>& d);

private:
    TaskErrors errors_;
};

} // namespace gw
