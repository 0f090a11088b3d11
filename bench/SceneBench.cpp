// Scene lifecycle cost per object: generated scenes of N objects, each with a
// mesh renderer and a box collider, read through the scene loader from a file
// (load = parse + build + creation/enabling moments), then every root
// deactivated, then the scene unloaded. Prints a table of time and heap per
// object at 1,000 / 10,000 / 100,000 / 1,000,000 objects so growth shows.
// The same scenes without the box collider (1,000 to 100,000) give what the
// colliders themselves cost, in a table of its own.
// Every allocation counts, the physics library's objects and trees too.
#define GW_BENCH_COUNT_MALLOC
#include "bench/HeapCounter.h"
#include "platform/core/Context.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <unistd.h>

namespace gw {
namespace {

using Clock = std::chrono::steady_clock;
using bench::HeapCounter;

// The scene text of `n` roots, like a designer's stress scene of boxes.
std::string generatedScene(long n, bool colliders) {
    std::string out = "{\"objects\": [\n";
    out.reserve(static_cast<std::size_t>(n) * 190 + 32);
    for (long i = 0; i < n; ++i) {
        out += "{\"name\": \"Box" + std::to_string(i) + "\", \"position\": [" + std::to_string(i % 1000) + ", 0, " +
               std::to_string(i / 1000) +
               "], \"components\": [{\"type\": \"MeshRenderer\", \"mesh\": \"Box\", \"material\": \"Cement\"}";
        if (colliders) out += ", {\"type\": \"BoxCollider\", \"size\": [1, 1, 1], \"isTrigger\": false}";
        out += "]}";
        out += i + 1 < n ? ",\n" : "\n";
    }
    return out + "]}\n";
}

// A scene of `n` buttons, each pressing one far from it (references across the scene).
std::string generatedButtons(long n) {
    std::string out = "{\"objects\": [\n";
    for (long i = 0; i < n; ++i) {
        out += "{\"name\": \"Button" + std::to_string(i) +
               "\", \"components\": [{\"type\": \"Button\", \"onClick\": [{\"target\": \"@Button" +
               std::to_string(n - 1 - i) + "\", \"call\": \"GameObject.SetActive\", \"arg\": true}]}]}";
        out += i + 1 < n ? ",\n" : "\n";
    }
    return out + "]}\n";
}

enum class Kind { Boxes, BoxesWithoutColliders, Buttons };

// The generated files, written once per run of the program and removed at its end.
std::map<std::pair<long, Kind>, std::string> files;

const std::string& sceneFile(long n, Kind kind = Kind::Boxes) {
    auto& file = files[{n, kind}];
    if (file.empty()) {
        const char* name = kind == Kind::Buttons ? "buttons-" : kind == Kind::Boxes ? "scene-" : "bare-";
        file =
            (std::filesystem::temp_directory_path() / ("gw-bench-" + std::string(name) + std::to_string(n) + ".json"))
                .string();
        std::ofstream(file, std::ios::binary)
            << (kind == Kind::Buttons ? generatedButtons(n) : generatedScene(n, kind == Kind::Boxes));
    }
    return file;
}

struct Row {
    double loadNs = 0, firstStepNs = 0, deactivateNs = 0, unloadNs = 0;
    double retainedBytes = 0, peakBytes = 0, allocations = 0;
    double fileBytes = 0;
    double residentGrowth = 0; // the most any load and its first steps added to the resident memory
};
std::map<long, Row> rows, bareRows;

// The process's resident memory, which also holds what libraries allocate
// outside the counted heap (the physics world's shapes and trees).
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

double nsSince(Clock::time_point t) { return std::chrono::duration<double, std::nano>(Clock::now() - t).count(); }

void lifecycle(benchmark::State& state, Kind kind) {
    const long n = state.range(0);
    const std::string& file = sceneFile(n, kind);
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(file));
    std::string text;
    // Files beyond the loader's content-file bound are read as text first.
    const bool asText = fileBytes > static_cast<double>(maxJsonFileBytes);
    if (asText) {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    Row sum;
    for (auto _ : state) {
        Log log;
        RunConfig config;
        config.contentDir = GW_SOURCE_DIR "/content";
        config.contentPath = {GW_SOURCE_DIR "/sdk/content"};
        Context ctx(config, log);
        SceneReader reader(ctx);
        Scene& scene = ctx.addScene("Stress", 0);
        ctx.frame(1.0 / 60); // services made on first use are in place before measuring

        const double residentBefore = residentBytes();
        const long long before = HeapCounter::live.load();
        const long long allocsBefore = HeapCounter::allocations.load();
        HeapCounter::resetPeak();
        auto t0 = Clock::now();
        if (asText)
            reader.loadSceneText(scene, text, file);
        else
            reader.loadScene(scene, file);
        sum.loadNs += nsSince(t0);
        // The first physics steps put the colliders made by the load into the
        // world's broadphase (some of it two steps later): part of what a load
        // costs before play.
        t0 = Clock::now();
        for (int step = 0; step < 3; ++step) ctx.frame(ctx.time().fixedDeltaTime);
        sum.firstStepNs += nsSince(t0);
        sum.residentGrowth = std::max(sum.residentGrowth, residentBytes() - residentBefore);
        sum.peakBytes += static_cast<double>(HeapCounter::peak.load() - before);
        sum.retainedBytes += static_cast<double>(HeapCounter::live.load() - before);
        sum.allocations += static_cast<double>(HeapCounter::allocations.load() - allocsBefore);
        if (static_cast<long>(scene.roots().size()) != n) state.SkipWithError("scene did not load whole");

        t0 = Clock::now();
        for (auto& root : scene.roots()) root->SetActive(false);
        sum.deactivateNs += nsSince(t0);

        t0 = Clock::now();
        ctx.unloadScene(scene);
        sum.unloadNs += nsSince(t0);
    }
    const double per = static_cast<double>(state.iterations() * n);
    Row& row = (kind == Kind::Boxes ? rows : bareRows)[n];
    row = {sum.loadNs / per,
           sum.firstStepNs / per,
           sum.deactivateNs / per,
           sum.unloadNs / per,
           sum.retainedBytes / per,
           sum.peakBytes / per,
           sum.allocations / per,
           fileBytes / static_cast<double>(n),
           sum.residentGrowth / static_cast<double>(n)};
    state.counters["load_ns/obj"] = row.loadNs;
    state.counters["step_ns/obj"] = row.firstStepNs;
    state.counters["unload_ns/obj"] = row.unloadNs;
    state.counters["peak_B/obj"] = row.peakBytes;
    state.SetItemsProcessed(state.iterations() * n);
}

void SceneLifecycle(benchmark::State& state) { lifecycle(state, Kind::Boxes); }
BENCHMARK(SceneLifecycle)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneLifecycle)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void SceneLifecycleWithoutColliders(benchmark::State& state) { lifecycle(state, Kind::BoxesWithoutColliders); }
BENCHMARK(SceneLifecycleWithoutColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Buttons whose event lists name other roots of the scene: the references are
// resolved once every root exists.
std::map<long, double> referenceLoadNs;
void SceneReferences(benchmark::State& state) {
    const long n = state.range(0);
    const std::string& file = sceneFile(n, Kind::Buttons);
    double sum = 0;
    for (auto _ : state) {
        Log log;
        RunConfig config;
        config.contentDir = GW_SOURCE_DIR "/content";
        config.contentPath = {GW_SOURCE_DIR "/sdk/content"};
        Context ctx(config, log);
        SceneReader reader(ctx);
        Scene& scene = ctx.addScene("Buttons", 0);
        auto t0 = Clock::now();
        reader.loadScene(scene, file);
        sum += nsSince(t0);
        if (static_cast<long>(scene.roots().size()) != n || !log.lines().empty())
            state.SkipWithError("scene did not load whole");
    }
    referenceLoadNs[n] = sum / static_cast<double>(state.iterations() * n);
    state.counters["load_ns/obj"] = referenceLoadNs[n];
}
BENCHMARK(SceneReferences)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void printTable() {
    std::printf(
        "\n| objects | load (parse+build+moments) | first 3 steps | deactivate | unload | heap kept | heap peak in "
        "load | allocations | file | resident growth |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [n, r] : rows)
        std::printf(
            "| %ld | %.0f ns/obj | %.0f ns/obj | %.0f ns/obj | %.0f ns/obj | %.0f B/obj | %.0f B/obj | %.1f /obj "
            "| %.0f B/obj | %.0f B/obj |\n",
            n, r.loadNs, r.firstStepNs, r.deactivateNs, r.unloadNs, r.retainedBytes, r.peakBytes, r.allocations,
            r.fileBytes, r.residentGrowth);
    // Rows named in words, so that scripts reading the first table by its object counts skip them. Resident
    // growth is only comparable between series run in programs of their own (the allocator keeps what an
    // earlier series freed).
    if (!bareRows.empty()) {
        std::printf("\n| the same scenes without colliders | load | first 3 steps | deactivate | unload | heap kept | "
                    "resident growth |\n|---|---|---|---|---|---|---|\n");
        for (const auto& [n, r] : bareRows)
            std::printf(
                "| without colliders, %ld objects | %.0f ns/obj | %.0f ns/obj | %.0f ns/obj | %.0f ns/obj | %.0f "
                "B/obj | %.0f B/obj |\n",
                n, r.loadNs, r.firstStepNs, r.deactivateNs, r.unloadNs, r.retainedBytes, r.residentGrowth);
        std::printf("\n| what a box collider costs | load | first 3 steps | deactivate | unload | heap kept |\n"
                    "|---|---|---|---|---|---|\n");
        for (const auto& [n, bare] : bareRows) {
            auto with = rows.find(n);
            if (with == rows.end()) continue;
            const Row& r = with->second;
            std::printf("| per collider, scenes of %ld | %.0f ns | %.0f ns | %.0f ns | %.0f ns | %.0f B |\n", n,
                        r.loadNs - bare.loadNs, r.firstStepNs - bare.firstStepNs, r.deactivateNs - bare.deactivateNs,
                        r.unloadNs - bare.unloadNs, r.retainedBytes - bare.retainedBytes);
        }
    }
    if (referenceLoadNs.empty()) return;
    std::printf("\n| buttons naming another root | load |\n|---|---|\n");
    for (const auto& [n, ns] : referenceLoadNs) std::printf("| %ld | %.0f ns/obj |\n", n, ns);
}

} // namespace
} // namespace gw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gw::printTable();
    for (const auto& [key, file] : gw::files) std::filesystem::remove(file);
    benchmark::Shutdown();
    return 0;
}
