// The windowed run's frame loop: a blocking loop on the desktop; in the browser the page's own
// animation frames call one frame at a time (FrameLoopWeb.cpp), chosen at build time.
#pragma once

#include <functional>

namespace gw {

class Window;

// Calls `frame` with each frame's real length in seconds (at most 0.1 s, so a stall never fires a burst
// of physics steps) until it returns false. In the browser this hands `frame` to the page and never
// returns: whatever `frame` uses must outlive the caller's locals. Returns the exit status.
int runFrameLoop(Window& window, std::function<bool(double dt)> frame);

} // namespace gw
