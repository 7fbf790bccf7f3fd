#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "bench/AllocCounter.h"
#include "engine/core/runtime/Delegate.h"

namespace {

constexpr int kHandlers = 8;

// Eight handlers on one delegate, invoked once per iteration. "allocs" counts the allocations made
// by the timed loop, which must stay 0.
void BM_Delegate_Invoke8(benchmark::State& state) {
    eng::Delegate<int> onHit;
    int total = 0;
    for (int i = 0; i < kHandlers; ++i) onHit += [&total, i](int damage) { total += damage + i; };
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        onHit(1);
        benchmark::DoNotOptimize(total);
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_Delegate_Invoke8);

// The baseline: the same eight handlers as std::function objects called directly.
void BM_StdFunction_Direct8(benchmark::State& state) {
    std::array<std::function<void(int)>, kHandlers> handlers;
    int total = 0;
    for (int i = 0; i < kHandlers; ++i) handlers[i] = [&total, i](int damage) { total += damage + i; };
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (const auto& handler : handlers) handler(1);
        benchmark::DoNotOptimize(total);
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_StdFunction_Direct8);

}  // namespace
