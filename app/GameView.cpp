// The window loop, and drawing for the console's offscreen runs.
#include "app/GameView.h"

#include "app/InGameConsole.h"
#include "app/StartClock.h"
#include "platform/core/Log.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/PlayerInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace gw {

std::unique_ptr<GameView> GameView::open(const Options& o, const std::string& contentDir, Log& log, std::string& why,
                                         StartClock* clock) {
    WindowSettings s;
    s.width = o.windowWidth;
    s.height = o.windowHeight;
    s.fullscreen = o.fullscreen;
    s.vsync = o.vsync;
    s.offscreen = o.offscreen;
    std::unique_ptr<GameView> view(new GameView());
    view->window_ = Window::open(s, why);
    if (!view->window_) return nullptr;
    if (clock) clock->mark("window");
    view->renderer_ = Renderer::create(contentDir, log, why);
    if (!view->renderer_) return nullptr;
    if (clock) clock->mark("renderer");
    view->renderer_->addSpriteFolder(std::string(GW_SDK_CONTENT_DIR) + "/sprites");
    view->renderer_->setDebugDraw(o.debugDraw);
    // Offscreen runs draw every picture alike unless told otherwise; a window
    // keeps up with its display.
    RenderQuality quality;
    quality.samples = o.msaa;
    quality.scale = o.renderScaleAuto ? 1.0f : o.renderScale;
    quality.automatic = o.renderScaleAuto && (!o.offscreen || o.renderScaleGiven);
    view->renderer_->setQuality(quality);
    view->input_ = std::make_unique<PlayerInput>();
    // The sound device is opened once the first frame is shown: probing the
    // system's audio (ALSA without a sound card takes a tenth of a second)
    // would hold the first picture back.
    if (!o.offscreen) {
        view->audioDir_ = contentDir + "/audio";
        view->log_ = &log;
    }
    return view;
}

void GameView::openAudio() {
    if (!log_) return;
    std::string audioWhy;
    audio_ = AudioDevice::open(std::make_unique<AudioMixer>(audioDir_, *log_), audioWhy);
    if (!audio_) log_->error(audioWhy + "; the game plays without sound");
    log_ = nullptr;
}

GameView::~GameView() {
    renderer_.reset(); // its GL objects go while the context is still there
    window_.reset();
}

void GameView::finish() { renderer_->finish(); }

void GameView::present(Context& ctx) {
    renderer_->render(ctx, window_->width(), window_->height());
    window_->swap();
    if (audio_) audio_->mixer().sync(ctx);
}

bool GameView::shot(Context& ctx, const std::string& path, std::string& why) {
    renderer_->render(ctx, window_->width(), window_->height());
    return writePng(path, renderer_->readPixels(), why);
}

Texture GameView::picture(Context& ctx) {
    renderer_->render(ctx, window_->width(), window_->height());
    return renderer_->readPixels();
}

void GameView::setDebugDraw(bool on) { renderer_->setDebugDraw(on); }

int GameView::run(AppHost& host, InGameConsole* console, std::function<void()> firstFrameShown) {
    // In the browser the loop outlives this call: `this`, `host` and `console` must (main keeps them).
    return runFrameLoop(*window_, [this, &host, console, firstFrameShown](double dt) {
        if (host.ctx().app().quitRequested()) return false;
        if (&host.ctx() != lastRun_) input_->reset(), lastRun_ = &host.ctx();
        Vec2 screen{float(window_->width()), float(window_->height())};
        bool open = true;
        window_->poll([&](const WindowEvent& e) {
            if (e.kind == WindowEvent::Kind::Quit) open = false;
            // A console line may start a new run (`restart`): each event goes to the run of its moment.
            if (console && console->handle(e)) return;
            if (&host.ctx() != lastRun_) input_->reset(), lastRun_ = &host.ctx();
            if (input_->apply(host.ctx(), e, screen) && audio_) audio_->mixer().playOneShot("click", 0.6f);
        });
        input_->endOfEvents(host.ctx());
        if (console) console->beforeFrame();
        const double now = window_->seconds();
        host.frame(dt);
        if (renderer_->quality().automatic) {
            // The frame's own work, without the wait for the display: the
            // drawing is finished before the time is taken.
            renderer_->render(host.ctx(), window_->width(), window_->height());
            renderer_->finish();
            renderer_->adapt(window_->seconds() - now, window_->displayInterval());
            window_->swap();
            if (audio_) audio_->mixer().sync(host.ctx());
        } else {
            present(host.ctx());
        }
        if (firstFrameShown) {
            renderer_->finish();
            firstFrameShown();
            return false;
        }
        openAudio();
        return open; // a closed window still gets the frame its events began
    });
}

} // namespace gw
