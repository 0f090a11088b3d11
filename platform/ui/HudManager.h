// The on-screen indicator HUD's manager: the markers it draws over the scene
// show only while its object is active and its render flag is on.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

class HudManager : public Component {
public:
    // Off: the indicators are hidden (the briefing switches them off while it is open).
    bool renderHUD = true;

    void setRender(bool value) { renderHUD = value; }
    // Whether the indicators are on screen now.
    bool drawn() const { return renderHUD && isActiveAndEnabled(); }

    static void describe(Describe<HudManager>& d);
};

} // namespace gw
