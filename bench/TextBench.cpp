// What texts cost: building a frame's widgets of a HUD-like canvas of 30 texts
// of Latin, Arabic, Devanagari and Chinese, as they stay (their layouts kept
// from frame to frame) and when every text changes every frame (each shaped
// and laid out anew),
// and the heap a title of N distinct Chinese characters at 200 px holds once
// drawn (glyph atlases included), 100 to 10,000 characters on a 1280 x 720
// screen and on a 20,000-pixel square one that shows them all at once.
// Prints a table: time per frame, heap held per title.
#include "HeapCounter.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteCache.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace gw {
namespace {

// Yields count different characters in code point order from U+4E00, so no glyph repeats. The
// fixed three-byte UTF-8 form gives E4 B8 80 for the first. A count above 35,328 would run into
// the surrogates at U+D800, which UTF-8 does not allow.
std::string ideographs(long count) {
    std::string s;
    for (long i = 0; i < count; ++i) {
        char32_t c = U'\u4E00' + char32_t(i);
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Members are initialised in the order declared: log must come before ctx and sprites, which are
// built with it, and ctx before scene, which it creates.
struct Ui {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Ui", 0);
    GameObject* canvas = nullptr;
    Font font;
    SpriteCache sprites{std::string(GW_CONTENT_DIR) + "/sprites", log};
    Vec2 screen;

    explicit Ui(Vec2 size) : screen(size) {
        std::string why;
        // The first default font that loads becomes the main one, then every fallback is tried. A
        // failed load only moves on to the next path.
        for (const std::string& path : Font::defaultPaths(GW_CONTENT_DIR))
            if (font.load(path, why)) break;
        for (const std::string& path : Font::defaultFallbackPaths(GW_CONTENT_DIR)) font.loadFallback(path, why);
        canvas = ctx.attach(ctx.newObject("Canvas"), nullptr, &scene);
        canvas->addComponent<Canvas>()->referenceResolution = size;
    }
    void text(Vec2 at, Vec2 size, std::string value, int fontSize) {
        GameObject* o = ctx.attach(ctx.newObject("Text"), canvas, nullptr);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->size = size;
        auto* t = o->addComponent<Text>();
        t->text = std::move(value);
        t->fontSize = fontSize;
    }
    UiDrawData frame() { return buildUiDrawData(ctx, screen, &font, sprites); }
};

std::map<long, double> usPerFrame;
// Keyed by character count, then screen side; the map's order is the row order of the printed
// table.
std::map<std::pair<long, long>, long long> heldBytes;

void HudFrame(benchmark::State& state) {
    Ui ui({1280, 720});
    const char* lines[] = {
        "Level 3 - pour the cement", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85",
        "\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA4\xBE\xE0\xA4\xA3",
        "\xE6\xAC\xA2\xE8\xBF\x8E\xE6\x9D\xA5\xE5\x88\xB0\xE5\xBB\xBA\xE7\xAD\x91\xE5\xB7\xA5\xE5\x9C\xB0"};
    // A grid of five columns and six rows. Text 7 sits in column 2, row 1, so at (0, 200), with
    // the Chinese line at size 28.
    for (int i = 0; i < 30; ++i)
        ui.text({float(-500 + (i % 5) * 250), float(300 - (i / 5) * 100)}, {240, 60}, lines[i % 4], 20 + i % 3 * 8);
    std::vector<Text*> texts;
    // Collected before the timed loop so that finding the components is not measured.
    for (const auto& o : ui.canvas->children()) texts.push_back(o->getComponent<Text>());
    const bool changing = state.range(0) != 0;
    // Never reset between frames, so the number appended below makes every value new and no
    // earlier layout fits it.
    long n = 0;
    for (auto _ : state) {
        if (changing)
            for (Text* t : texts) {
                ++n;
                t->text = lines[n % 4] + std::to_string(n);
            }
        benchmark::DoNotOptimize(ui.frame());
    }
}

void TitleHeap(benchmark::State& state) {
    const long n = state.range(0), side = state.range(1);
    for (auto _ : state) {
        bench::HeapCounter::resetPeak();
        // Read before Ui exists, so the figure covers the context, fonts and sprites as well as
        // the title.
        const long long before = bench::HeapCounter::live.load();
        {
            Ui ui({float(side), float(side == 1280 ? 720 : side)});
            ui.text({0, 0}, ui.screen, ideographs(n), 200);
            UiDrawData d = ui.frame();
            // Must be read while ui and d are alive, as both free their memory at the end of this
            // block.
            heldBytes[{n, side}] = bench::HeapCounter::live.load() - before;
            benchmark::DoNotOptimize(d);
        }
    }
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    // The last character of the run's name is taken as the argument: a name ending in "/1" fills
    // key 1. This needs one-digit arguments and no suffix after them.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.benchmark_name().find("HudFrame") != std::string::npos)
                usPerFrame[r.benchmark_name().back() - '0'] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace
} // namespace gw

// The time stored by the reporter is in this unit, and main prints it as us.
BENCHMARK(gw::HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(gw::TitleHeap)
    ->ArgsProduct({{100, 1000, 10000}, {1280, 20000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gw::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filtered out on the command line leaves no entry, and the lookup then yields
    // 0.0.
    std::printf("\nA HUD of 30 texts (four scripts): %.1f us a frame as they stay, %.1f us when all change\n",
                gw::usPerFrame[0], gw::usPerFrame[1]);
    std::printf("%12s %12s %16s\n", "characters", "screen", "heap held (MB)");
    for (const auto& [key, bytes] : gw::heldBytes)
        std::printf("%12ld %12s %16.1f\n", key.first, key.second == 1280 ? "1280x720" : "20000x20000",
                    bytes / 1048576.0);
    return 0;
}
