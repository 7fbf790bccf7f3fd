/*
 * Compares reading a number that is backed by a world variable with a single case-insensitive map
 * lookup of the same name. RegisterVariables puts eight variables of value 250 under one tracker,
 * and the timed VariableInt finds the last of them by name and caps it. The reference needs no
 * engine, as it fills an ordered map with the same names and looks up the same key.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::Ref;

// The registered variables of both cases; the number reads the last.
const std::vector<std::string> kNames = {"Lives", "Score",  "Coins", "Keys",
                                         "Ammo",  "Health", "Level", "Gold"};

// The tracker is inactive while its children are attached and given their start values, so
// everything is in place when the last line activates the whole tree at once.
void RegisterVariables() {
    const Ref<GameObject> tracker = GameObject::Create("Variables");
    tracker->SetActive(false);
    tracker->AddComponent<waves::WorldVariableTracker>();
    for (const std::string& name : kNames) {
        const Ref<GameObject> child = GameObject::Create(name);
        child->transform()->SetParent(tracker->transform(), false);
        child->AddComponent<waves::WorldVariable>()->startIntValue = 250;
    }
    tracker->SetActive(true);
}

// Turns the growth of the allocation counter since `before` into an average per iteration, so
// callers take `before` directly ahead of the timed loop.
void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// A number backed by a registered world variable, named in another letter case, capped at 100.
void BM_WavesNumbers_VariableIntFromWorldVariable(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    RegisterVariables();
    waves::VariableInt number(0, 0, 100);
    number.variableSource = waves::VariableSource::FromWorldVariable;
    number.worldVariableName = "gold";
    // The variable holds 250 and the cap is 100, so reading exactly 100 shows that "gold" found
    // "Gold" and that the cap was applied. This read also comes before the allocation snapshot.
    if (number.Value() != 100 || !number.lastReadValid) state.SkipWithError("the variable is not read");
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(number.Value());
    ReportAllocations(state, before);
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesNumbers_VariableIntFromWorldVariable);

// The reference: one case-insensitive lookup of the same name in a map of the same names.
void BM_WavesNumbers_IgnoreCaseMapLookupReference(benchmark::State& state) {
    eng::OrderedMap<std::string, int, eng::OrdinalIgnoreCase> map;
    for (const std::string& name : kNames) map.Add(name, 250);
    const std::string name = "gold";
    // The view is made once outside the loop, so building the key is not part of the lookup time.
    const std::string_view view = name;
    for (auto _ : state) {
        const int* found = map.Find(view);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WavesNumbers_IgnoreCaseMapLookupReference);

}  // namespace
