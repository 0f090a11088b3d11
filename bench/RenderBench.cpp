// Frames per second and draw calls of the renderer at 1280 x 720 through SDL's
// offscreen driver (Mesa's llvmpipe where there is no GPU): a building site of
// 1,000 and of 10,000 mixed objects (boxes, cylinders, spheres, capsules in
// six materials, a few see-through) on a ground plane, lit by the sun with
// its shadow map. Each benchmark iteration is one whole frame, waited for; the
// median frame time over at least 300 frames is reported as fps_median,
// beside the draw calls of a frame and the cores the process may use. Three
// ways of drawing: as a window does by default (4x multisampling, the camera
// still, so the shadow map is kept), without multisampling, and with the
// camera gliding (the shadow map drawn again every frame). The still objects
// are drawn from merged buffers (StaticBatch) in all three. GW_BENCH_SHOT=DIR
// also writes the still view of each count into DIR. BM_MergedAgainstOneByOne
// draws the same site with two renderers on one context, frame about frame,
// one merging and one drawing every object instanced, the camera still or
// gliding, and a second table gives their median frame times, the main
// thread's CPU time per frame (where llvmpipe does its vertex work) and the draw
// calls, with the ratios: taken in the same moments, they hold on a busy machine.
// On two cores: LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/bench_render
#include "bench/BenchView.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <thread>

#include <sched.h>

namespace gw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Site {
    Log log;
    Context ctx;
    explicit Site(int objects) : ctx(RunConfig{}, log) {
        Scene& scene = ctx.addScene("Site", 0);
        MaterialLibrary& materials = ctx.get<MaterialLibrary>();
        const Color colours[] = {{0.62f, 0.62f, 0.6f, 1}, {0.72f, 0.56f, 0.38f, 1}, {0.55f, 0.57f, 0.6f, 1},
                                 {0.6f, 0.42f, 0.25f, 1}, {0.9f, 0.2f, 0.1f, 1},    {0.3f, 0.5f, 0.9f, 0.5f}};
        std::vector<MaterialRef> m;
        for (int i = 0; i < 6; ++i) m.push_back(materials.add({"M" + std::to_string(i), colours[i], ""}));
        auto add = [&](const std::string& name, PrimitiveMesh mesh, MaterialRef material, Vec3 p, Vec3 s) {
            GameObject* o = ctx.attach(ctx.newObject(name), nullptr, &scene);
            o->transform().localPosition = p;
            o->transform().localScale = s;
            auto* r = o->addComponent<MeshRenderer>();
            r->mesh = mesh;
            r->material = std::move(material);
        };
        GameObject* cam = ctx.attach(ctx.newObject("Camera"), nullptr, &scene);
        cam->transform().localPosition = {0, 28, -62};
        cam->transform().localEulerAngles = {28, 0, 0};
        cam->addComponent<Camera>();
        add("Ground", PrimitiveMesh::Plane, materials.add({"Ground", {0.45f, 0.34f, 0.22f, 1}, ""}), {0, 0, 0},
            {12, 1, 12});
        // A square grid as large as the count needs, 1.6 m apart, with a seeded spread of kinds and sizes.
        int side = int(std::ceil(std::sqrt(double(objects))));
        std::uint32_t seed = 12345;
        auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0f; };
        for (int i = 0; i < objects; ++i) {
            float x = (i % side - side / 2.f) * 1.6f, z = (i / side - side / 2.f) * 1.6f;
            auto mesh = static_cast<PrimitiveMesh>(int(rnd() * 4) == 3 ? 4 : int(rnd() * 3) == 2 ? 2 : int(rnd() * 2));
            float h = 0.4f + rnd() * 1.4f;
            Vec3 scale = mesh == PrimitiveMesh::Box ? Vec3{0.6f + rnd() * 0.6f, h, 0.6f + rnd() * 0.6f}
                                                    : Vec3{0.8f, mesh == PrimitiveMesh::Sphere ? 0.8f : h * 0.5f, 0.8f};
            float y = mesh == PrimitiveMesh::Box ? h / 2 : mesh == PrimitiveMesh::Sphere ? 0.4f : h * 0.5f;
            // One in fifty is see-through (a work spot's preview), the others solid.
            add("O" + std::to_string(i), mesh, m[i % 50 == 7 ? 5 : int(rnd() * 5)], {x, y, z}, scale);
        }
    }
};

// The cores this process may run on (taskset narrows them), not the machine's.
int coresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

bench::BenchView& view() {
    static bench::BenchView v(kWidth, kHeight, "bench_render");
    return v;
}

enum Way { Default, NoMultisampling, Gliding };

struct Row {
    double fps = 0;
    double drawCalls = 0;
};
std::map<std::pair<long, long>, Row> rows;

void BM_RenderSite(benchmark::State& state) {
    if (!view().renderer) return state.SkipWithError("no offscreen OpenGL");
    const long way = state.range(1);
    Site site(static_cast<int>(state.range(0)));
    Renderer& r = *view().renderer;
    RenderQuality quality;
    quality.samples = way == NoMultisampling ? 0 : 4;
    r.setQuality(quality);
    // The first frames: buffers grow to size, the still objects join the merged buffers.
    for (int i = 0; i <= StaticBatch::kNewSettle; ++i) r.render(site.ctx, kWidth, kHeight);
    r.finish();
    // GW_BENCH_SHOT=DIR: the still view of each count as DIR/site-N.png, to set beside another renderer's.
    if (const char* dir = std::getenv("GW_BENCH_SHOT"); dir && way == Default) {
        std::string why, path = std::string(dir) + "/site-" + std::to_string(state.range(0)) + ".png";
        if (!writePng(path, r.readPixels(), why)) std::cerr << "bench_render: " << why << "\n";
    }
    GameObject* camera = site.ctx.scenes().front()->find("Camera");
    std::vector<double> frames;
    int frame = 0;
    for (auto _ : state) {
        if (way == Gliding) camera->transform().localPosition.x = std::sin(++frame * 0.05f) * 4;
        auto start = std::chrono::steady_clock::now();
        r.render(site.ctx, kWidth, kHeight);
        r.finish();
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    double median = frames[frames.size() / 2];
    state.counters["fps_median"] = 1 / median;
    state.counters["draw_calls"] = double(r.stats().drawCalls);
    state.counters["visible"] = double(r.stats().visible);
    state.counters["msaa"] = r.stats().samples;
    state.counters["cores"] = coresAvailable();
    state.counters["merged"] = double(r.stats().merged);
    rows[{state.range(0), way}] = {1 / median, double(r.stats().drawCalls)};
}
BENCHMARK(BM_RenderSite)
    ->ArgsProduct({{1, 1000, 10000}, {Default, NoMultisampling, Gliding}})
    ->ArgNames({"objects", "way"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Pair {
    double frameMs[2] = {}, cpuMs[2] = {}, drawCalls[2] = {};
};
std::map<std::pair<long, long>, Pair> pairs;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A second renderer on the view's context, drawing every object instanced.
Renderer& oneByOne() {
    static std::unique_ptr<Renderer> r = [] {
        std::string why;
        auto made = view().renderer ? Renderer::create(GW_CONTENT_DIR, view().log, why) : nullptr;
        return made;
    }();
    return *r;
}

void BM_MergedAgainstOneByOne(benchmark::State& state) {
    if (!view().renderer) return state.SkipWithError("no offscreen OpenGL");
    const bool gliding = state.range(1) != 0;
    Site site(static_cast<int>(state.range(0)));
    Renderer* r[2] = {view().renderer.get(), &oneByOne()};
    for (int k = 0; k < 2; ++k) {
        RenderQuality quality;
        quality.mergeStatic = k == 0;
        r[k]->setQuality(quality);
        for (int i = 0; i <= StaticBatch::kNewSettle; ++i) r[k]->render(site.ctx, kWidth, kHeight);
        r[k]->finish();
    }
    GameObject* camera = site.ctx.scenes().front()->find("Camera");
    std::vector<double> frames[2], cpu[2];
    int frame = 0;
    for (auto _ : state) {
        if (gliding) camera->transform().localPosition.x = std::sin(++frame * 0.05f) * 4;
        for (int k = 0; k < 2; ++k) {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadCpuSeconds();
            r[k]->render(site.ctx, kWidth, kHeight);
            r[k]->finish();
            cpu[k].push_back(threadCpuSeconds() - cpuStart);
            frames[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    Pair& p = pairs[{state.range(0), state.range(1)}];
    for (int k = 0; k < 2; ++k) {
        std::sort(frames[k].begin(), frames[k].end());
        std::sort(cpu[k].begin(), cpu[k].end());
        p.frameMs[k] = 1000 * frames[k][frames[k].size() / 2];
        p.cpuMs[k] = 1000 * cpu[k][cpu[k].size() / 2];
        p.drawCalls[k] = double(r[k]->stats().drawCalls);
    }
    state.counters["frame_ratio"] = p.frameMs[1] / p.frameMs[0];
    state.counters["cpu_ratio"] = p.cpuMs[1] / p.cpuMs[0];
    state.counters["draw_calls"] = p.drawCalls[0];
    state.counters["draw_calls_one_by_one"] = p.drawCalls[1];
    state.counters["merged"] = double(r[0]->stats().merged);
}
BENCHMARK(BM_MergedAgainstOneByOne)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    // Not "objects": scripts/bench-tables picks BM_RenderSite's runs by that name.
    ->ArgNames({"count", "gliding"})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void printTable() {
    if (rows.empty() && pairs.empty()) return;
    std::printf("\n| objects | fps, 4x MSAA, still | without MSAA | camera gliding (shadow map redrawn) | draw calls "
                "(still / gliding) |\n|---|---|---|---|---|\n");
    std::map<long, std::array<Row, 3>> byCount;
    for (const auto& [key, row] : rows) byCount[key.first][key.second] = row;
    for (const auto& [n, r] : byCount)
        std::printf("| %ld | %.1f | %.1f | %.1f | %.0f / %.0f |\n", n, r[0].fps, r[1].fps, r[2].fps, r[0].drawCalls,
                    r[2].drawCalls);
    std::printf("\n| objects, camera | frame ms merged | one by one | frame time, one by one / merged | main thread "
                "CPU ms merged | one by one | ratio | draw calls merged | one by one |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [key, p] : pairs)
        std::printf("| %ld, %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f | %.0f |\n", key.first,
                    key.second ? "gliding" : "still", p.frameMs[0], p.frameMs[1], p.frameMs[1] / p.frameMs[0],
                    p.cpuMs[0], p.cpuMs[1], p.cpuMs[1] / p.cpuMs[0], p.drawCalls[0], p.drawCalls[1]);
    std::printf("cores: %d\n", coresAvailable());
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
