// What reading one promotion feed costs the frame it arrives in: a document of
// N entries, none of them this app, scanned whole by the ads switch (every
// entry examined, its identifier read), from 10 entries up to the largest
// document the download bound lets through (1 MiB, about 9,000 entries).
// Prints a table: time per document and per entry.
#include "platform/core/Context.h"
#include "sdk/promo/TovikServerAds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace gw {
namespace {

std::map<long, double> usPerDocument;
std::map<long, std::size_t> bytes;

std::string feed(long n) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"" + std::to_string(n) + "\"/>\n";
    for (long i = 1; i <= n; ++i)
        x += "  <game id=\"" + std::to_string(i) + "\">\n    <bundleId>com.studio.game" + std::to_string(i) +
             "</bundleId>\n    <adsEnabled>true</adsEnabled>\n  </game>\n";
    return x + "</games>\n";
}

void ScanFeed(benchmark::State& state) {
    const long n = state.range(0);
    const std::string text = feed(n);
    bytes[n] = text.size();
    for (auto _ : state) {
        // The scan's counter is class-wide for the run: a run of its own for
        // every document, as at the one fetch of a run.
        state.PauseTiming();
        Log log;
        auto ctx = std::make_unique<Context>(RunConfig{}, log);
        Scene& scene = ctx->addScene("Feed", 0);
        auto* ads = ctx->attach(ctx->newObject("ServerAds"), nullptr, &scene)->addComponent<TovikServerAds>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ads->processFeed(text, "bench"));
        state.PauseTiming();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            long n = std::stol(r.benchmark_name().substr(r.benchmark_name().find('/') + 1));
            usPerDocument[n] = r.GetAdjustedRealTime(); // time unit: us
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(ScanFeed)->Arg(10)->Arg(100)->Arg(1000)->Arg(9000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gw::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%10s %12s %14s %12s\n", "entries", "bytes", "us/document", "ns/entry");
    for (auto& [n, us] : gw::usPerDocument)
        std::printf("%10ld %12zu %14.1f %12.1f\n", n, gw::bytes[n], us, us * 1000 / double(n));
    return 0;
}
