// The engine's cost per component: one frame of 10,000 active components with
// a trivial every-frame operation, beside a plain loop making the same virtual
// calls on the same components (so memory layout is equal and only the
// engine's own work differs). A third loop over small, tightly packed objects
// shows what the scene objects' layout itself costs. The program ends by
// printing the ratio of the engine's frame to the plain loop.
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace gw {

class Ticker : public Component {
public:
    long ticks = 0;
    void update() override { ++ticks; }
};
GW_COMPONENT(Ticker)

// The same work as a plain class hierarchy, no engine around it.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct PlainTicker : PlainBase {
    long ticks = 0;
    void update() override { ++ticks; }
};

constexpr int kComponents = 10000;

// A scene of kComponents objects, each with one Ticker, past their first frames.
struct TickerScene {
    Log log;
    Context ctx{RunConfig{}, log};
    std::vector<Component*> tickers;
    TickerScene() {
        Scene& scene = ctx.addScene("Bench", 0);
        for (int i = 0; i < kComponents; ++i) {
            auto o = ctx.newObject("O" + std::to_string(i));
            tickers.push_back(o->addComponent<Ticker>());
            ctx.attach(std::move(o), nullptr, &scene);
        }
        ctx.frame(1.0 / 60);
    }
};

static void EngineFrame(benchmark::State& state) {
    TickerScene scene;
    for (auto _ : state) scene.ctx.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

static void PlainLoop(benchmark::State& state) {
    TickerScene scene;
    for (auto _ : state) {
        for (Component* c : scene.tickers) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

static void PackedObjectsLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> owned;
    std::vector<PlainBase*> list;
    for (int i = 0; i < kComponents; ++i) {
        owned.push_back(std::make_unique<PlainTicker>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (PlainBase* p : list) p->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(PackedObjectsLoop)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's time per iteration so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace gw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gw::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto engine = reporter.times.find("EngineFrame");
    auto plain = reporter.times.find("PlainLoop");
    if (engine != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
        std::cout << "engine frame / plain loop = " << engine->second / plain->second << "x (aim: within 2x)\n";
    benchmark::Shutdown();
    return 0;
}
