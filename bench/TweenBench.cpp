// Cost per running tween per frame: N objects, half of them moving (local
// position) and half fading (an image's alpha), on long tweens that stay
// running, advanced by the engine's frame. The objects' components take no
// frame time of their own, so the frame is the tweens' cost. Prints a table
// at 1,000 / 10,000 / 100,000 / 1,000,000 tweens.
#include "platform/core/Context.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace gw {
namespace {

std::map<long, double> nsPerTween;

void RunningTweens(benchmark::State& state) {
    const long n = state.range(0);
    Log log;
    Context ctx(RunConfig{}, log);
    Scene& scene = ctx.addScene("Tweens", 0);
    for (long i = 0; i < n; ++i) {
        GameObject* o = ctx.attach(ctx.newObject("T" + std::to_string(i)), nullptr, &scene);
        if (i % 2 == 0) {
            tween::localMove(o->transform(), {1.0f * static_cast<float>(i % 100), 2, 3}, 1e6f).setEase(Ease::OutQuad);
        } else {
            Image* image = o->addComponent<Image>();
            tween::fade(*image, 0, 1e6f);
        }
    }
    ctx.frame(1.0 / 60); // first frames; the tweens start advancing on the next
    ctx.frame(1.0 / 60);
    for (auto _ : state) ctx.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            long n = std::stol(r.benchmark_name().substr(r.benchmark_name().find('/') + 1));
            nsPerTween[n] = r.GetAdjustedRealTime() / static_cast<double>(n); // time unit: ns
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(RunningTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace gw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gw::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n| running tweens | per tween per frame |\n|---|---|\n");
    for (const auto& [n, ns] : gw::nsPerTween) std::printf("| %ld | %.1f ns |\n", n, ns);
    benchmark::Shutdown();
    return 0;
}
