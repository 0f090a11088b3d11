// The CPU a frame spends on live particles: four steady emitters (one
// material) holding 1,000 or 10,000 particles between them, moved by the
// engine's frame (no window), and drawn offscreen at 1280 x 720 beside the
// same view without them. Counters: `live` particles, `cpu_ms` the calling
// thread's CPU per frame (for the draw: the renderer's part and the driver's
// vertex work on that thread, the frame waited for so its worker threads
// do not count), `draw_calls` those the particles add to a frame.
#include "bench/BenchView.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>

namespace gw {
namespace {

constexpr int kWidth = 1280, kHeight = 720, kEmitters = 4;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A ground, a camera and `particles` live particles (0: the view alone) in
// steady emitters: each spawns its share a second and each particle lives
// about a second, so after two seconds of frames the count holds.
struct Field {
    Log log;
    Context ctx;
    explicit Field(int particles) : ctx(RunConfig{}, log) {
        Scene& scene = ctx.addScene("Particles", 0);
        GameObject* cam = ctx.attach(ctx.newObject("Camera"), nullptr, &scene);
        cam->transform().localPosition = {0, 6, -14};
        cam->transform().localEulerAngles = {20, 0, 0};
        cam->addComponent<Camera>();
        GameObject* ground = ctx.attach(ctx.newObject("Ground"), nullptr, &scene);
        auto* r = ground->addComponent<MeshRenderer>();
        r->mesh = PrimitiveMesh::Plane;
        r->material = ctx.get<MaterialLibrary>().add({"Ground", {0.45f, 0.34f, 0.22f, 1}, ""});
        for (int i = 0; particles > 0 && i < kEmitters; ++i) {
            GameObject* o = ctx.attach(ctx.newObject("Dust" + std::to_string(i)), nullptr, &scene);
            o->transform().localPosition = {float(i - kEmitters / 2) * 3.f, 0, 0};
            auto* e = o->addComponent<ParticleEmitter>();
            e->rate = float(particles) / kEmitters;
            e->lifetime = 1;
            e->speed = 4;
            e->spread = 40;
            e->maxParticles = particles; // never the bound: the rate alone sets the count
            e->sizeStart = 0.12f;
            e->sizeEnd = 0.04f;
        }
        for (int f = 0; f < 150; ++f) ctx.frame(1.0 / 60);
    }
    int live() {
        int n = 0;
        for (ParticleEmitter* e : ctx.findObjectsOfType<ParticleEmitter>()) n += e->alive;
        return n;
    }
};

struct Row {
    int live = 0;
    double modelMs = 0, drawMs = 0, bareDrawMs = 0;
    double drawCalls = 0, bareDrawCalls = 0;
};
std::map<long, Row> rows;

void ParticleModel(benchmark::State& state) {
    Field field(int(state.range(0)));
    double cpu = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        field.ctx.frame(1.0 / 60);
        cpu += threadCpuSeconds() - start;
    }
    Row& row = rows[state.range(0)];
    row.live = field.live();
    row.modelMs = cpu / double(state.iterations()) * 1e3;
    state.counters["live"] = row.live;
    state.counters["cpu_ms"] = row.modelMs;
}
BENCHMARK(ParticleModel)->Arg(1000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMicrosecond);

// One frame drawn per iteration: the particles moved first (not counted), then drawn and waited for.
void ParticleDraw(benchmark::State& state) {
    static bench::BenchView view(kWidth, kHeight, "bench_particles");
    if (!view.renderer) return state.SkipWithError("no offscreen OpenGL");
    Renderer& r = *view.renderer;
    RenderQuality quality;
    quality.samples = 4;
    r.setQuality(quality);
    auto measure = [&](Field& field, double& ms, double& calls) {
        r.render(field.ctx, kWidth, kHeight); // buffers grow to size
        r.finish();
        double cpu = 0;
        int frames = 0;
        for (auto _ : state) {
            field.ctx.frame(1.0 / 60);
            double start = threadCpuSeconds();
            r.render(field.ctx, kWidth, kHeight);
            cpu += threadCpuSeconds() - start;
            r.finish();
            ++frames;
        }
        ms = cpu / frames * 1e3;
        calls = double(r.stats().drawCalls);
    };
    Row& row = rows[state.range(0)];
    if (state.range(1) == 0) {
        Field bare(0);
        measure(bare, row.bareDrawMs, row.bareDrawCalls);
    } else {
        Field field(int(state.range(0)));
        measure(field, row.drawMs, row.drawCalls);
        state.counters["live"] = field.live();
    }
    state.counters["cpu_ms"] = state.range(1) == 0 ? row.bareDrawMs : row.drawMs;
    state.counters["draw_calls"] = state.range(1) == 0 ? row.bareDrawCalls : row.drawCalls;
}
BENCHMARK(ParticleDraw)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"particles", "shown"})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void printTable() {
    std::printf("\n| live particles | model, CPU per frame | drawing them, CPU per frame | draw calls they add |\n"
                "|---|---|---|---|\n");
    for (const auto& [n, r] : rows)
        std::printf("| %d | %.3f ms | %.3f ms | %.0f |\n", r.live, r.modelMs, r.drawMs - r.bareDrawMs,
                    r.drawCalls - r.bareDrawCalls);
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
