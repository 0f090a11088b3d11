// The level selection panel: ten level buttons, locked above the highest
// unlocked level, and a back button. Also the activity indicator's start.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/ui/Widgets.h"

#include <vector>

namespace gw {

class LevelSelection : public Component {
public:
    Ref<GameObject> mainMenu;
    Ref<GameObject> levelSelection;
    std::vector<Ref<Button>> levels; // entry i: the button of level i + 1
    std::vector<Ref<GameObject>> locks;
    // Entry i: the mark of a finished level over button i, shown for the
    // levels below the highest unlocked one (those a player has completed).
    std::vector<Ref<GameObject>> marks;

    void start() override;

    void btnSelectLevel(int levelNum);
    void btn_back();
    void PlaySound();
    // Shows the platform's activity indicator, large.
    static void startDialog(Context& ctx);

    static void describe(Describe<LevelSelection>& d);
};

} // namespace gw
