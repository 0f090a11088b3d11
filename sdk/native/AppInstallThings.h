// The parts of a captured native app-install ad, as the mediator keeps them
// for the presenter: the ad's own textures and texts, not copies of pixels.
#pragma once

#include "platform/core/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

struct AppInstallThings {
    std::shared_ptr<const Texture> AdchoicesIcon;
    std::shared_ptr<const Texture> AppInstallIcon;
    std::vector<std::shared_ptr<const Texture>> AllTextures; // the ad's images, in its order
    std::string AppInstallHeadLineText;
    std::string AppInstallBodyText;
    std::string AppInstallPrice;
    std::string AppInstallCallToAction;
    std::string AppInstallStore;
};

} // namespace gw
