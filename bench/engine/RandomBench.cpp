/*
 * Times single draws in a tight loop: an integer and a value from the static random functions, and
 * the same integer range from a generator object. Seeding with 1 before each loop makes the drawn
 * sequence repeatable.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"

namespace {

void BM_Random_RangeInt(benchmark::State& state) {
    eng::Random::InitState(1);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Random::Range(0, 100));
}
BENCHMARK(BM_Random_RangeInt);

void BM_Random_Value(benchmark::State& state) {
    eng::Random::InitState(1);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Random::value());
}
BENCHMARK(BM_Random_Value);

void BM_RandomGenerator_RangeInt(benchmark::State& state) {
    eng::RandomGenerator generator(1);
    for (auto _ : state) benchmark::DoNotOptimize(generator.Range(0, 100));
}
BENCHMARK(BM_RandomGenerator_RangeInt);

}  // namespace
