// The browser's frame loop: emscripten's main loop calls one frame per animation frame. The canvas
// drawing buffer follows the page's size, scaled down while frames run long (and back up when they
// are quick again), so a slow phone keeps its frame rate at a softer picture.
#include "platform/render/FrameLoop.h"

#include "platform/render/Window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gw {

namespace {

struct Loop {
    Window* window = nullptr;
    std::function<bool(double)> frame;
    double last = 0;
    // Internal resolution: a share of the page's pixels, judged on the mean frame length of half a second.
    double scale = 1.0;
    double spent = 0;
    int frames = 0;
};

void fitCanvas(Loop& loop) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), 2.0) * loop.scale;
    const int w = std::max(1, int(std::lround(cssWidth * ratio)));
    const int h = std::max(1, int(std::lround(cssHeight * ratio)));
    if (w != loop.window->width() || h != loop.window->height()) loop.window->resize(w, h);
}

void adapt(Loop& loop, double dt) {
    loop.spent += dt;
    if (++loop.frames < 30) return;
    const double mean = loop.spent / loop.frames;
    loop.spent = 0;
    loop.frames = 0;
    if (mean > 1.0 / 40.0)
        loop.scale = std::max(0.5, loop.scale * 0.85);
    else if (mean < 1.0 / 55.0)
        loop.scale = std::min(1.0, loop.scale * 1.1);
}

void oneFrame(void* data) {
    Loop& loop = *static_cast<Loop*>(data);
    const double now = loop.window->seconds();
    const double dt = std::clamp(now - loop.last, 1e-4, 0.1);
    loop.last = now;
    adapt(loop, dt);
    fitCanvas(loop);
    if (!loop.frame(dt)) emscripten_cancel_main_loop();
}

} // namespace

int runFrameLoop(Window& window, std::function<bool(double dt)> frame) {
    // Kept for the page's life: the main loop outlives this call's frame.
    auto* loop = new Loop();
    loop->window = &window;
    loop->frame = std::move(frame);
    loop->last = window.seconds();
    fitCanvas(*loop);
    emscripten_set_main_loop_arg(&oneFrame, loop, 0, 1);
    return 0;
}

} // namespace gw
