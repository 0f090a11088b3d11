// The splash screen: the activity indicator, 3 seconds, then the main menu.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class SplashScene : public Component {
public:
    static constexpr double seconds = 3;

    void start() override;

    static void describe(Describe<SplashScene>& d) {}

private:
    Routine goToMenu();
};

} // namespace gw
