// The in-game console: the key under Escape opens it, typed text runs as a
// script line would, its answer shows in the panel over the game, and keys
// reach the game again once it is closed.
#include "app/InGameConsole.h"
#include "app/AppHost.h"
#include "app/GameView.h"
#include "platform/core/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace gw {
namespace {

// Drives an InGameConsole with hand-made window events and reads the result from the console's own
// line, the host's log and the panel object in the kept scene. The test is one long session:
// closed, opened, a line typed and mended, a line that works, a line that fails, closed again.
// Each step relies on the state the one before left, so the order matters. Where a view could be
// opened, pictures with the panel open and closed are compared too.
WindowEvent key(const std::string& name, bool underEscape = false) {
    WindowEvent e;
    e.kind = WindowEvent::Kind::KeyDown;
    e.key = name;
    e.underEscape = underEscape;
    return e;
}

WindowEvent typed(const std::string& text) {
    WindowEvent e;
    e.kind = WindowEvent::Kind::Text;
    e.text = text;
    return e;
}

// The whole line must match, so a longer line that merely contains the text does not count.
bool logHas(AppHost& host, const std::string& text) {
    for (const LogLine& line : host.log().recent(Log::recentCapacity))
        if (line.text == text) return true;
    return false;
}

TEST(InGameConsole, TypedLinesRunAsScriptLinesAndShowOverTheGame) {
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("gw-ingame-" + std::to_string(::getpid()) + ".json");
    Options options;
    options.offscreen = true;
    options.fresh = true;
    options.prefsPath = prefs.string();
    options.contentDir = GW_SOURCE_DIR "/content";
    options.scene = GW_SOURCE_DIR "/tests/scenarios/levels/skeleton.json";
    options.windowWidth = 1280;
    options.windowHeight = 720;
    Log viewLog;
    std::string why;
    // The view may come back null; the console is then given a null pointer and the picture checks
    // below are skipped, while the rest of the test still runs.
    std::unique_ptr<GameView> view = GameView::open(options, options.contentDir, viewLog, why);
    AppHost host(options, TovikSettings{});
    host.start();
    InGameConsole console(host, view.get());
    console.beforeFrame();
    host.frame();

    EXPECT_FALSE(console.handle(key("A"))) << "closed, keys are the game's";
    EXPECT_TRUE(console.handle(key("`", true)));
    EXPECT_TRUE(console.isOpen());
    EXPECT_TRUE(console.handle(typed("`"))) << "the opening key's character is not typed";
    // The two parts join to "...GenericCounter.totl"; Backspace takes the l and "al" completes
    // "total". The backquote sent before them must not show up in that line.
    for (const char* part : {"get Level1/Counter ", "GenericCounter.totl"}) console.handle(typed(part));
    console.handle(key("Backspace"));
    console.handle(typed("al"));
    EXPECT_EQ(console.line(), "get Level1/Counter GenericCounter.total");
    EXPECT_TRUE(console.handle(key("Return")));
    EXPECT_EQ(console.line(), "");
    EXPECT_TRUE(logHas(host, "GenericCounter.total = 2"));
    console.handle(typed("frames x"));
    console.handle(key("Return"));
    EXPECT_TRUE(logHas(host, "console error: line 2: frames expects a count, not \"x\""));

    console.beforeFrame();
    // With no root in the kept scene the path is not searched, and the null pointer ends the test
    // at the assertion before it is used.
    GameObject* panel = host.ctx().keptScene().roots().empty() ? nullptr : host.ctx().findByPath("InGameConsole/Panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->activeInHierarchy());
    // Declared outside the if, since it is compared with a picture taken after closing.
    Texture open;
    host.frame(); // the log tail shows what came since the last frame
    if (view) open = view->picture(host.ctx());
    EXPECT_TRUE(console.handle(key("Escape")));
    EXPECT_FALSE(console.isOpen());
    console.beforeFrame();
    EXPECT_FALSE(panel->activeInHierarchy());
    if (view) {
        // The panel darkens the top of the picture while it is open, and only then.
        const Texture closed = view->picture(host.ctx());
        // Adds red, green and blue of a four-byte pixel and leaves out alpha, giving 0 to 765. At
        // a width of 1280, pixel (640, 100) starts at byte (100 * 1280 + 640) * 4 = 514560.
        auto brightness = [](const Texture& t, int x, int y) {
            const std::uint8_t* p = &t.rgba[(std::size_t(y) * t.width + x) * 4];
            return p[0] + p[1] + p[2];
        };
        EXPECT_LT(brightness(open, 640, 100), brightness(closed, 640, 100) / 2);
        // An exact match is possible because no host frame runs between the two pictures, so the
        // game behind the panel has not moved.
        EXPECT_EQ(brightness(open, 640, 600), brightness(closed, 640, 600));
    }
    EXPECT_FALSE(console.handle(key("Escape"))) << "closed, Escape pauses the game again";
    std::filesystem::remove(prefs);
}

} // namespace
} // namespace gw
