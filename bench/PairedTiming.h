#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "bench/AllocCounter.h"

namespace eng::bench {

// Times `subject` and `reference` in turn each iteration; the benchmark's own (manual) time is the
// subject's. Counters: ns_per_<unit> and reference_ns_per_<unit> over `units` per call, their ratio,
// and the subject's allocations per call.
template <class Subject, class Reference>
void Paired(benchmark::State& state, double units, const std::string& unit, Subject&& subject,
            Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double subjectSeconds = 0.0, referenceSeconds = 0.0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        const Clock::time_point t0 = Clock::now();
        subject();
        const Clock::time_point t1 = Clock::now();
        allocations += AllocationCount() - before;
        reference();
        const Clock::time_point t2 = Clock::now();
        subjectSeconds += seconds(t1 - t0);
        referenceSeconds += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["ns_per_" + unit] = subjectSeconds * 1e9 / (calls * units);
    state.counters["reference_ns_per_" + unit] = referenceSeconds * 1e9 / (calls * units);
    state.counters["ratio"] = referenceSeconds > 0.0 ? subjectSeconds / referenceSeconds : 0.0;
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / calls;
}

}  // namespace eng::bench
