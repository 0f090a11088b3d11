// A small offscreen window and renderer for image tests (SDL's offscreen
// driver: no display needed), and a run to put objects in.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gw::test {

struct Pixel {
    int r, g, b;
};

class OffscreenView {
public:
    static constexpr int kWidth = 320, kHeight = 240;

    OffscreenView() {
        WindowSettings s;
        s.width = kWidth;
        s.height = kHeight;
        s.offscreen = true;
        std::string why;
        window = Window::open(s, why);
        if (window) renderer = Renderer::create(std::string(GW_SOURCE_DIR) + "/content", log, why);
        if (renderer) renderer->addSpriteFolder(std::string(GW_SOURCE_DIR) + "/sdk/content/sprites");
        error = why;
    }
    ~OffscreenView() {
        renderer.reset();
        window.reset();
    }

    Texture draw(const Context& ctx) {
        renderer->render(ctx, kWidth, kHeight);
        return renderer->readPixels();
    }

    Log log;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

// One view for the whole test program: contexts are costly to make.
inline OffscreenView& offscreenView() {
    static OffscreenView view;
    return view;
}

// x from the left, y from the top.
inline Pixel pixelAt(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[(std::size_t(y) * t.width + x) * 4];
    return {p[0], p[1], p[2]};
}

struct TestRun {
    Log log;
    Context ctx{[] {
                    RunConfig c;
                    c.contentDir = std::string(GW_SOURCE_DIR) + "/content";
                    c.contentPath = {std::string(GW_SOURCE_DIR) + "/sdk/content"};
                    return c;
                }(),
                log};
    Scene& scene = ctx.addScene("Test", 0);

    GameObject& add(const std::string& name, GameObject* parent = nullptr) {
        return *ctx.attach(ctx.newObject(name), parent, parent ? nullptr : &scene);
    }
};

} // namespace gw::test

#define GW_REQUIRE_VIEW()                                                                                              \
    ASSERT_TRUE(::gw::test::offscreenView().renderer) << "no offscreen rendering: " << ::gw::test::offscreenView().error
