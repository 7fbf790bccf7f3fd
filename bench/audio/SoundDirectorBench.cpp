#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace {

using eng::GameObject;
using eng::Ref;

constexpr int kGroups = 200;

// A manager with 200 registered groups named "Group_0" … "Group_199".
void SpawnManager() {
    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    root->SetActive(false);
    for (int i = 0; i < kGroups; ++i) {
        const Ref<GameObject> child = GameObject::Create("Group_" + std::to_string(i));
        child->transform()->SetParent(root->transform());
        child->AddComponent<audio::SoundGroup>();
    }
    root->AddComponent<audio::SoundDirector>();
    root->SetActive(true);
}

// Names in mixed letter case, so every lookup folds case.
std::vector<std::string> MixedCaseNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kGroups; i += 7) names.push_back("gRoUp_" + std::to_string(i));
    return names;
}

void BM_SoundDirector_GroupExistsMixedCase(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    SpawnManager();
    const std::vector<std::string> names = MixedCaseNames();
    std::size_t next = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(audio::SoundDirector::GroupExists(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_SoundDirector_GroupExistsMixedCase);

void BM_SoundDirector_FindGroupMixedCase(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    SpawnManager();
    const std::vector<std::string> names = MixedCaseNames();
    std::size_t next = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(audio::SoundDirector::FindGroup(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}
BENCHMARK(BM_SoundDirector_FindGroupMixedCase);

}  // namespace
