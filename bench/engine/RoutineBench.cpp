#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/StaticState.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 64.0;

class RoutineHost : public MonoBehaviour {
    ENG_COMPONENT(RoutineHost, MonoBehaviour)
public:
    ENG_MESSAGES(Tick)
    void Tick() { benchmark::ClobberMemory(); }
};

Routine YieldsEveryFrame() {
    for (;;) co_yield nullptr;
}

Routine WaitsLong() { co_yield WaitForSeconds{1.0e6f}; }

Routine EndsAfterOneYield() { co_yield nullptr; }

// `count` hosts on as many game objects.
std::vector<Ref<RoutineHost>> MakeHosts(int count) {
    std::vector<Ref<RoutineHost>> hosts;
    for (int i = 0; i < count; ++i) hosts.push_back(GameObject::Create("H")->AddComponent<RoutineHost>());
    return hosts;
}

// One frame in which 10,000 routines resume and yield nullptr again, spread over state.range(0) hosts.
// The frame itself (empty) costs a few microseconds of that.
void BM_RoutinesYieldingEveryFrame_10000(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    const std::vector<Ref<RoutineHost>> hosts = MakeHosts(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10000; ++i)
        hosts[static_cast<std::size_t>(i) % hosts.size()]->StartCoroutine(YieldsEveryFrame());
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetLabel("per frame");
}
BENCHMARK(BM_RoutinesYieldingEveryFrame_10000)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 routines waiting on WaitForSeconds and 10,000 invokes pending, none due.
void BM_PendingTimersNoneDue_10000(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    const std::vector<Ref<RoutineHost>> hosts = MakeHosts(100);
    for (int i = 0; i < 10000; ++i) {
        RoutineHost& host = *hosts[static_cast<std::size_t>(i) % hosts.size()];
        host.StartCoroutine(WaitsLong());
        host.Invoke("Tick", 1.0e6f + static_cast<float>(i));
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetLabel("per frame");
}
BENCHMARK(BM_PendingTimersNoneDue_10000)->Unit(benchmark::kMicrosecond);

// Start to end of routines that end after one yield: a batch is started, then one frame ends them all;
// "per_routine" is the time of one start and its end, the frame's share included.
void BM_RoutineStartToEnd(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    const std::vector<Ref<RoutineHost>> hosts = MakeHosts(10);
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            hosts[static_cast<std::size_t>(i) % hosts.size()]->StartCoroutine(EndsAfterOneYield());
        engine.Step(kFrame);
    }
    if (engine.routines().routineCount() != 0) state.SkipWithError("routines left running");
    state.counters["per_routine"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineStartToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
