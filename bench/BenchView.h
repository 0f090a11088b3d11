// The benchmarks' drawing surface: an offscreen window of the given size
// (SDL's offscreen driver, Mesa's llvmpipe) with a renderer of the content.
#pragma once

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <iostream>
#include <memory>
#include <string>

namespace gw::bench {

struct BenchView {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Log log;
    // `program` names the benchmark in the line that says why there is no renderer.
    BenchView(int width, int height, const char* program) {
        WindowSettings s;
        s.width = width;
        s.height = height;
        s.offscreen = true;
        std::string why;
        window = Window::open(s, why);
        if (window) renderer = Renderer::create(GW_CONTENT_DIR, log, why);
        if (!renderer) std::cerr << program << ": " << why << "\n";
    }
};

} // namespace gw::bench
