/*
 * Measures two kinds of call on the sound director: group lookups by names whose letter case
 * differs from the registered one, and complete play requests that start a voice. Each kind has
 * its own scene builder, which hangs the groups under an inactive root, adds the director last and
 * then activates the whole tree. The lookup benchmarks share one timing template and differ just
 * in the call they pass to it. The play benchmark warms up first, then steps the engine now and
 * then with the timer paused and books those allocations separately.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "bench/AllocCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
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
    // Added once the 200 children are in place and activated after that, so the groups are already
    // there when the director starts up.
    root->AddComponent<audio::SoundDirector>();
    root->SetActive(true);
}

// Names in mixed letter case, so every lookup folds case.
std::vector<std::string> MixedCaseNames() {
    std::vector<std::string> names;
    // Every seventh group, 0, 7, 14 up to 196, which makes 29 names spread over the whole range.
    for (int i = 0; i < kGroups; i += 7) names.push_back("gRoUp_" + std::to_string(i));
    return names;
}

// Times `lookup` over the mixed-case names in turn, with the allocations it made.
template <class Lookup>
void TimeMixedCaseLookups(benchmark::State& state, Lookup lookup) {
    eng::ResetStaticState();
    eng::Engine engine;
    SpawnManager();
    const std::vector<std::string> names = MixedCaseNames();
    std::size_t next = 0;
    // Taken after the scene and the names are built, so their allocations are not charged to the
    // lookups.
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(names[next]));
        // Steps through the names and wraps to the first: with 29 names, index 28 is followed by
        // 0.
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    // A total for the whole run, not a figure per lookup; it grows with the iteration count if a
    // lookup allocates.
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    eng::ResetStaticState();
}

void BM_SoundDirector_GroupExistsMixedCase(benchmark::State& state) {
    TimeMixedCaseLookups(state,
                         [](const std::string& name) { return audio::SoundDirector::GroupExists(name); });
}
BENCHMARK(BM_SoundDirector_GroupExistsMixedCase);

void BM_SoundDirector_FindGroupMixedCase(benchmark::State& state) {
    TimeMixedCaseLookups(state,
                         [](const std::string& name) { return audio::SoundDirector::FindGroup(name); });
}
BENCHMARK(BM_SoundDirector_FindGroupMixedCase);

constexpr int kPlayGroups = 20;
constexpr int kVoicesPerGroup = 4;

// A manager with 20 groups of four 2D voices, each with a short clip.
void SpawnVoiceManager() {
    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    root->SetActive(false);
    // 4410 samples at 44100 Hz last 0.1 s. Plays rotate over 20 groups at 8 per frame, so four
    // voices taking turns come round after 80 plays, or 10 frames, about 0.156 s: longer than the
    // clip.
    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("blip", 4410, 1, 44100);
    for (int g = 0; g < kPlayGroups; ++g) {
        const Ref<GameObject> group = GameObject::Create("Play_" + std::to_string(g));
        group->transform()->SetParent(root->transform());
        group->AddComponent<audio::SoundGroup>();
        for (int v = 0; v < kVoicesPerGroup; ++v) {
            const Ref<GameObject> voice = GameObject::Create("v" + std::to_string(v));
            voice->transform()->SetParent(group->transform());
            const Ref<eng::AudioSource> source = voice->AddComponent<eng::AudioSource>();
            source->SetPlayOnAwake(false);
            source->SetClip(clip);
            voice->AddComponent<audio::SoundVariation>();
            voice->AddComponent<audio::SoundVariationUpdater>();
        }
    }
    root->AddComponent<audio::SoundDirector>()->spatialBlendRule = 0;
    root->SetActive(true);
}

// One play decision per iteration, including the voice start, on a rotating group; a frame every 8
// plays, stepped with the timer paused and its allocations left out, so the figures are the play's own.
void BM_SoundDirector_PlaySoundAtTransform(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    engine.Install<eng::Audio>();
    SpawnVoiceManager();
    const Ref<GameObject> at = GameObject::Create("Emitter");
    std::vector<std::string> names;
    for (int g = 0; g < kPlayGroups; ++g) names.push_back("Play_" + std::to_string(g));
    std::size_t next = 0;
    int calls = 0;
    std::size_t frameAllocations = 0;
    // Shared by the warm-up, which passes null because there is no timer to pause, and the timed
    // loop, which passes its state. Both advance the same `next` and `calls`, so the rotation
    // carries on from one to the other.
    const auto play = [&](benchmark::State* timed) {
        benchmark::DoNotOptimize(audio::SoundDirector::PlaySoundAtTransform(names[next], at->transform()));
        next = next + 1 == names.size() ? 0 : next + 1;
        if (++calls % 8 != 0) return;
        if (timed != nullptr) timed->PauseTiming();
        // The snapshot pair encloses the Step alone, so the frame's allocations can be subtracted
        // from the total later.
        const std::size_t beforeStep = eng::bench::AllocationCount();
        engine.Step(1.0 / 64.0);
        frameAllocations += eng::bench::AllocationCount() - beforeStep;
        if (timed != nullptr) timed->ResumeTiming();
    };
    // A full cycle of every group's queue first, so the lists have their capacity.
    for (int i = 0; i < kPlayGroups * kVoicesPerGroup * 2; ++i) play(nullptr);
    // The 160 warm-up plays also stepped 20 frames, whose allocations must not be subtracted from
    // the timed total. As 160 is a multiple of 8, the timed loop begins right after a frame.
    frameAllocations = 0;
    const std::size_t before = eng::bench::AllocationCount();
    std::int64_t plays = 0;
    for (auto _ : state) {
        play(&state);
        ++plays;
    }
    const auto total = static_cast<double>(eng::bench::AllocationCount() - before);
    state.counters["allocs_per_play"] =
        (total - static_cast<double>(frameAllocations)) / static_cast<double>(plays);
    // Integer division gives the number of frames stepped: 100 plays make 12. The lower bound of 1
    // avoids dividing by zero when a run has fewer than 8 plays.
    state.counters["allocs_per_frame"] =
        static_cast<double>(frameAllocations) / std::max(1.0, static_cast<double>(plays / 8));
    eng::ResetStaticState();
}
BENCHMARK(BM_SoundDirector_PlaySoundAtTransform);

}  // namespace
