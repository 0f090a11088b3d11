// Activates the root object of the level being played when the gameplay scene starts.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <vector>

namespace gw {

class LevelManager : public Component {
public:
    std::vector<Ref<GameObject>> Levels; // entry i is the root of level i + 1
    int curLevel = 0;
    bool testLevel = false;
    int testLevelNum = 1;

    void start() override;
    static void describe(Describe<LevelManager>& d);
};

} // namespace gw
