// SDL2 window, OpenGL context and events.
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <utility>

namespace gw {

// Owns the SDL window and GL context behind Window, from opening through event delivery to
// teardown. Window::open is the only way to get one: it starts SDL's video, tries up to two
// context profiles and hands the object out only once it has a context, so the other methods use
// impl_->window without checking it. poll turns SDL events into WindowEvents and passes them to
// the caller's handler one by one. ~Impl undoes the opening steps in reverse, skipping a context
// or window that was not made.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Uint64 start = 0;
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool Window::displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as not set.
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& why) {
    // Must come before SDL's video starts, which is when the driver is chosen; the override
    // priority beats an SDL_VIDEODRIVER in the environment.
    if (s.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (!s.offscreen && (name == "offscreen" || name == "dummy" || name == "evdev")) {
        // SDL fell back to a driver that shows nothing: there is no display.
        why = "no display (SDL found only its \"" + name + "\" video driver)";
        // No Impl exists yet to release the video subsystem; the failures further down leave that
        // to w's destruction.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    w->offscreen_ = s.offscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen && !s.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (s.offscreen) flags |= SDL_WINDOW_HIDDEN;
    int width = s.width > 0 ? s.width : 1280, height = s.height > 0 ? s.height : 720;

    // Desktop OpenGL 3.3 core first, then OpenGL ES 3.0.
    int profiles[2][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    if (s.preferEs) std::swap(profiles[0], profiles[1]);
    // SDL reads the attributes when it creates the window, so a failed profile costs the window
    // too: it is destroyed and made afresh with the next profile's.
    for (const auto& p : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p[2]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        w->impl_->window =
            SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w->impl_->window) {
            why = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
        if (w->impl_->context) break;
        why = std::string("no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(w->impl_->window);
        // Cleared so that ~Impl does not destroy it again when this was the last profile.
        w->impl_->window = nullptr;
    }
    if (!w->impl_->context) return nullptr;
    SDL_GL_SetSwapInterval(s.vsync && !s.offscreen ? 1 : 0);
    w->impl_->start = SDL_GetPerformanceCounter();
    return w;
}

// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
Window::~Window() = default;

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

double Window::displayInterval() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    // Rates under 20, including the 0 SDL gives for an unknown one, fall back to 1/60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

double Window::seconds() const {
    return double(SDL_GetPerformanceCounter() - impl_->start) / double(SDL_GetPerformanceFrequency());
}

void Window::poll(const std::function<void(const WindowEvent&)>& handle) {
    // Pointer positions come in window points; the framebuffer may have more pixels.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    float sx = float(width()) / float(ww > 0 ? ww : 1), sy = float(height()) / float(wh > 0 ? wh : 1);
    // SDL counts y down from the top; this flips it and takes the middle of the point. At height
    // 720 and scale 1, y = 0 gives 719.5 and y = 719 gives 0.5.
    auto at = [&](int x, int y) { return Vec2{x * sx, float(height()) - (y + 0.5f) * sy}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        switch (e.type) {
        case SDL_QUIT: out.kind = WindowEvent::Kind::Quit; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // continue goes on to the next SDL event without calling handle, so a held key reports
            // a single KeyDown.
            if (e.key.repeat) continue;
            out.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            out.key = SDL_GetKeyName(e.key.keysym.sym);
            // A scancode names a position on the keyboard, whatever the layout, and this key
            // passes even when SDL has no name for it.
            out.underEscape = e.key.keysym.scancode == SDL_SCANCODE_GRAVE;
            if (out.key.empty() && !out.underEscape) continue;
            break;
        case SDL_TEXTINPUT:
            out.kind = WindowEvent::Kind::Text;
            out.text = e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) continue;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
            out.position = at(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            out.kind = WindowEvent::Kind::PointerMove;
            out.position = at(e.motion.x, e.motion.y);
            break;
        default: continue; // touches arrive as SDL's mouse events too
        }
        handle(out);
    }
}

} // namespace gw
