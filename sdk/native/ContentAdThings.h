// The parts of a captured native content ad, as the mediator keeps them for
// the presenter. A content ad has no call-to-action text of its own: its
// body fills that view too.
#pragma once

#include "platform/core/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace gw {

struct ContentAdThings {
    std::shared_ptr<const Texture> AdChoicesLogo;
    std::string AdvertiserText;
    std::string BodyText;
    std::string CallToActionText; // the body text again
    std::string HeadlineText;
    std::vector<std::shared_ptr<const Texture>> ImageTextures; // in the ad's order
    std::shared_ptr<const Texture> LogoTexture;                // captured, not shown
};

} // namespace gw
