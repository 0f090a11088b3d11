// The desktop's frame loop: frames back to back, each as long as it really took.
#include "platform/render/FrameLoop.h"

#include "platform/render/Window.h"

#include <algorithm>

namespace gw {

int runFrameLoop(Window& window, std::function<bool(double dt)> frame) {
    double last = window.seconds();
    for (;;) {
        double now = window.seconds();
        double dt = std::clamp(now - last, 1e-4, 0.1);
        last = now;
        if (!frame(dt)) return 0;
    }
}

} // namespace gw
