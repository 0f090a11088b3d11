// Headless speed of the level flow: the mediator's scene and the gameplay
// scene with the simulated ad networks, played for 100,000 frames while the
// player pauses (an ad break) and resumes every ten seconds of game time.
// Prints frames per second of real time over the first 1,000, 10,000 and
// 100,000 frames, and the heap held at the start, after each stretch and once
// the simulated networks' answers (which come in real time) have arrived.
#include "app/AppHost.h"
#include "app/Console.h"
#include "app/Options.h"
#include "bench/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gw {
namespace {

using Clock = std::chrono::steady_clock;
using bench::HeapCounter;

struct Mark {
    long frames;
    double seconds;
    long long heap;
};
std::vector<Mark> marks;
long long heapAtStart = 0, heapSettled = 0;
std::size_t logLines = 0, adCalls = 0;

void LevelFlow(benchmark::State& state) {
    const std::string prefs = (std::filesystem::temp_directory_path() / "gw-bench-levelflow-prefs.json").string();
    const std::string content = GW_SOURCE_DIR "/content";
    for (auto _ : state) {
        marks.clear();
        logLines = adCalls = 0;
        std::string error;
        std::vector<std::string> args{"--headless", "--fresh", "--prefs",        prefs, "--content", content,
                                      "--ads",      "sim",     "--json-address", ""};
        Log settingsLog;
        TovikSettings settings = loadSettings(content + "/settings.json", settingsLog);
        auto options = applySettingsFlags(settings, args, error) ? parseOptions(args, error) : std::nullopt;
        if (!options) {
            state.SkipWithError(error.c_str());
            return;
        }
        AppHost host(*options, settings);
        host.start();
        std::ostringstream out, err;
        Console console(host, out, err);
        int line = 0;
        console.runLine("scene " + content + "/scenes/Mediator.json", ++line);
        console.runLine("scene Gameplay", ++line);
        console.runLine("frames 1", ++line);
        if (console.failed()) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        heapAtStart = HeapCounter::live.load();
        const auto t0 = Clock::now();
        for (long f = 1; f <= 100000; ++f) {
            if (f % 600 == 0) console.runLine("press Canvas/pnGamePlay/btnPause", ++line);
            if (f % 600 == 60 && f > 600) console.runLine("press Canvas/pnPause/btnResume", ++line);
            host.frame();
            if (f % 600 == 300) { // read what the run reports, as a script's `log` and `adcalls` would
                logLines += host.log().take().size();
                adCalls += host.takeAdCalls().size();
                host.takeOpenedUrls();
            }
            if (f == 1000 || f == 10000 || f == 100000)
                marks.push_back(
                    {f, std::chrono::duration<double>(Clock::now() - t0).count(), HeapCounter::live.load()});
        }
        // The simulated networks answer after a latency of real time, which
        // 100,000 frames run faster than: their pending answers are held until
        // then. Three seconds of frames at the pace of a game let them arrive.
        for (int f = 0; f < 300; ++f) {
            host.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        logLines += host.log().take().size();
        adCalls += host.takeAdCalls().size();
        heapSettled = HeapCounter::live.load();
        if (console.failed()) state.SkipWithError(err.str().c_str());
    }
}
BENCHMARK(LevelFlow)->Iterations(1)->Unit(benchmark::kMillisecond);

void printTable() {
    std::printf("\n| frames | frames per second (real time) | time per frame | heap held |\n|---|---|---|---|\n");
    std::printf("| start | | | %.1f KiB |\n", static_cast<double>(heapAtStart) / 1024);
    for (const Mark& m : marks)
        std::printf("| %ld | %.0f | %.2f us | %.1f KiB |\n", m.frames, static_cast<double>(m.frames) / m.seconds,
                    m.seconds * 1e6 / static_cast<double>(m.frames), static_cast<double>(m.heap) / 1024);
    std::printf("| then 300 paced frames (3 s, the networks' answers arrive) | | | %.1f KiB |\n",
                static_cast<double>(heapSettled) / 1024);
    std::printf("log lines written: %zu, ad calls made: %zu (both read every 600 frames)\n", logLines, adCalls);
}

} // namespace
} // namespace gw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gw::printTable();
    benchmark::Shutdown();
    return 0;
}
