// What shows the game to a person: the window, the renderer, the player's
// input and the sound, for the windowed run and the offscreen one (which
// plays no sound). A headless run has none.
#pragma once

#include "app/AppHost.h"
#include "app/Options.h"
#include "platform/core/Texture.h"

#include <functional>
#include <memory>
#include <string>

namespace gw {

class AudioDevice;
class InGameConsole;
class Log;
class PlayerInput;
class Renderer;
class StartClock;
class Window;

class GameView {
public:
    // Opens the window (offscreen with --offscreen) and sets the renderer up;
    // null with `why` when either cannot be had. `clock`, when given, is
    // marked after the window and after the renderer.
    static std::unique_ptr<GameView> open(const Options& options, const std::string& contentDir, Log& log,
                                          std::string& why, StartClock* clock = nullptr);
    ~GameView();

    // Draws the run's current state and shows it.
    void present(Context& ctx);
    // Waits until what was drawn is done (the drawing itself, not only its commands).
    void finish();
    // Draws the run's current state and writes it as a PNG file.
    bool shot(Context& ctx, const std::string& path, std::string& why);
    // Draws the run's current state and returns its pixels.
    Texture picture(Context& ctx);
    // Wire boxes over the model (trigger volumes, colliders, the capsule,
    // markers, the camera's target): --debug-draw, console `debugdraw`.
    void setDebugDraw(bool on);
    // The windowed run: real frame deltas (at most 0.1 s, so a stall never
    // fires a burst of physics steps), events, drawing, until the window is
    // closed or the app quits. Returns the exit status.
    // `console`, when given, sees the window's events first (the in-game console).
    // `firstFrameShown`, when given, ends the loop once the first frame is
    // shown and its drawing done, and is called then (--exit-after-first-frame).
    int run(AppHost& host, InGameConsole* console = nullptr, std::function<void()> firstFrameShown = {});

private:
    GameView() = default;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PlayerInput> input_;
    std::unique_ptr<AudioDevice> audio_; // the windowed run's sound; none offscreen
    // Opens the sound device after the first frame (once; windowed runs only).
    void openAudio();
    std::string audioDir_;
    Log* log_ = nullptr; // set while the sound device is still to be opened
    Context* lastRun_ = nullptr;
};

} // namespace gw
