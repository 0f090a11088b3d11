// One physics step of a level-sized world: static boxes laid out as walls and
// floor tiles, 50 trigger volumes (work spots) and the character walking
// among them, with the step's trigger contacts; then a scale series of the
// static boxes from 1,000 to 10,000. The aim is under 1 ms per step at 1,000.
#include "platform/character/CharacterController.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace gw {
namespace {

struct Level {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Bench", 0);
    CharacterController* worker = nullptr;

    GameObject* box(const std::string& name, Vec3 at, Vec3 size, bool trigger) {
        auto o = ctx.newObject(name);
        o->transform().localPosition = at;
        GameObject* g = ctx.attach(std::move(o), nullptr, &scene);
        auto* b = g->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return g;
    }

    // `statics` boxes on a grid (a ground tile and a short wall post per
    // cell), 50 triggers near the middle, the character walking in circles.
    explicit Level(int statics) {
        int side = static_cast<int>(std::ceil(std::sqrt(statics / 2.0)));
        int made = 0;
        for (int i = 0; made < statics; ++i) {
            float x = static_cast<float>(i % side) * 2, z = static_cast<float>(i / side) * 2;
            box("Tile", {x, -0.5f, z}, {2, 1, 2}, false);
            if (++made < statics) box("Post", {x + 0.8f, 0.5f, z + 0.8f}, {0.2f, 1, 0.2f}, false), ++made;
        }
        for (int i = 0; i < 50; ++i) box("Spot", {3.0f + (i % 10) * 1.1f, 0, 3.0f + (i / 10) * 1.1f}, {1, 1, 1}, true);
        auto o = ctx.newObject("Worker");
        o->transform().localPosition = {5, 0, 5};
        worker = ctx.attach(std::move(o), nullptr, &scene)->addComponent<CharacterController>();
        for (int i = 0; i < 50; ++i) ctx.frame(0.02); // settled on the ground
    }

    void step(long n) {
        float a = static_cast<float>(n) * 0.05f;
        ctx.get<Input>().move = {std::cos(a), std::sin(a)};
        ctx.frame(0.02); // exactly one physics step
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    long n = 0;
    for (auto _ : state) level.step(n++);
    state.counters["shapes"] = static_cast<double>(state.range(0) + 51);
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gw

BENCHMARK_MAIN();
