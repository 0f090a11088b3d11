// The bot playing a whole level of the gameplay scene headless, from the
// scene load to level complete: the real time it takes against the game time
// it plays. The aim is well under one second of real time per minute of game
// time (the counter real_s_per_game_min), so the suite can play all ten.
#include "game/bot/Autoplay.h"
#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "sdk/settings/TovikSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace gw {
namespace {

// Plays `level` once; returns the game seconds it took.
double playLevel(int level) {
    std::string prefsFile =
        (std::filesystem::temp_directory_path() / ("gw-bench-autoplay-" + std::to_string(::getpid()) + ".json"))
            .string();
    std::filesystem::remove(prefsFile);
    Log log;
    {
        PlayerPrefs prefs(prefsFile, log);
        prefs.SetInt("level", level);
        prefs.SetInt("levelUnlock", level);
        prefs.Save();
    }
    TovikSettings settings;
    settings.ads = AdsMode::Manual;
    settings.studioUrl = "http://127.0.0.1:9"; // nothing listens: downloads fail quietly
    settings.jsonAddress = "";
    RunConfig config;
    config.contentDir = GW_CONTENT_DIR;
    config.contentPath = {GW_SDK_CONTENT_DIR};
    config.prefsPath = prefsFile;
    fillAppSettings(settings, config.app);
    auto ctx = std::make_unique<Context>(config, log);
    ctx->get<PlayerPrefs>();
    installSettings(*ctx, settings);
    if (!ctx->get<SceneManager>().loadFirstScene("Gameplay")) throw std::runtime_error("no gameplay scene");
    Autoplay bot(*ctx, Autoplay::Settings{});
    while (true) {
        if (auto result = bot.tick()) {
            if (!result->complete) throw std::runtime_error("autoplay: " + result->text());
            std::filesystem::remove(prefsFile);
            return ctx->time().unscaledTime;
        }
        ctx->frame(1.0 / 60);
    }
}

void BM_AutoplayLevel(benchmark::State& state) {
    double gameSeconds = 0, realSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        gameSeconds += playLevel(static_cast<int>(state.range(0)));
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["real_s_per_game_min"] = realSeconds / (gameSeconds / 60);
}
BENCHMARK(BM_AutoplayLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace gw

BENCHMARK_MAIN();
