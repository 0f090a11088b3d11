// A development aid: four keys set the time scale (stop, very slow, slow,
// normal), read from the touch rig's key layer.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <string>

namespace gw {

class KeyPressPaused : public Component {
public:
    // Key names as the input layer has them: the digits of the main row.
    std::string motionSlow0 = "7";  // time scale 0
    std::string motionSlow1 = "8";  // 0.05
    std::string motionMedium = "9"; // 0.3
    std::string motionFast = "0";   // 1

    void update() override;

    static void describe(Describe<KeyPressPaused>& d);

private:
    bool firstFrameSeen_ = false;
};

} // namespace gw
