// The game's window and its OpenGL context (SDL2): 3.3 core, or ES 3.0 where
// only that exists; resizable, windowed or full screen, with or without
// vsync. The offscreen kind uses SDL's offscreen video driver (EGL, no
// display needed) for tests and scripts. SDL's events come out as the
// engine's own window events.
#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace gw {

struct WindowSettings {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false; // no display: SDL's offscreen driver
    bool preferEs = false;  // ask for OpenGL ES 3.0 first (what phones have; tests use it)
    std::string title = "Groundwork";
};

struct WindowEvent {
    enum class Kind { Quit, KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text };
    Kind kind = Kind::Quit;
    std::string key;  // "Escape", "Space", "Return", "A", "Up", ... (SDL's key names)
    std::string text; // Text: what the keys typed (UTF-8), after the keyboard's layout
    // The key under Escape, wherever the layout puts its character (the in-game console's key).
    bool underEscape = false;
    Vec2 position; // pointer, in framebuffer pixels, origin at the bottom left
};

class Window {
public:
    // Opens the window with a current context; null with `why` on failure.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Delivers every pending event.
    void poll(const std::function<void(const WindowEvent&)>& handle);
    // Framebuffer size in pixels.
    int width() const;
    int height() const;
    void swap();
    bool offscreen() const { return offscreen_; }
    // Seconds since the window opened, from a monotonic high-resolution clock.
    double seconds() const;
    // Seconds between two refreshes of the display the window is on (1/60
    // where the display does not say).
    double displayInterval() const;

    // Whether a display seems to be there (DISPLAY or WAYLAND_DISPLAY set).
    static bool displayAvailable();

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool offscreen_ = false;
};

} // namespace gw
