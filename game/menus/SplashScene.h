// The splash screen: the activity indicator, 3 seconds, then the main menu.
#pragma once

#include "platform/core/Reflection.h"

namespace gw {

class SplashScene : public Component {
public:
    static constexpr double seconds = 3;

    void start() override;

    static void describe(Describe<SplashScene>& d) {
        d.purpose("The splash screen: shows the activity indicator and opens the main menu after 3 seconds.")
            .reacts(Moment::FirstFrame, "starts the 3 seconds.")
            .special("MainMenu", "the scene it opens.");
    }

private:
    Routine goToMenu();
};

} // namespace gw
