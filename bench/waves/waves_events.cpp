/*
 * Measures what it costs to deliver a level event and to run a frame of idle components, each next
 * to a simpler reference. MakeLevel builds twenty event definitions and eight registered
 * receivers; one benchmark fires the event through LevelSettings, while its reference looks the
 * definition up once and calls the same receivers directly. The other two step an engine that
 * holds 1,000 Killable or 1,000 empty components. LevelSettings is reached through static calls,
 * so every benchmark clears the static state before creating its engine and again at the end,
 * which keeps one run from leaking into the next.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/math/Vector3.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ILevelEventReceiver.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelCustomEvent.h"
#include "waves/core/LevelSettings.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::LevelSettings;

class CountingReceiver : public eng::MonoBehaviour, public waves::ILevelEventReceiver {
    ENG_COMPONENT(CountingReceiver, eng::MonoBehaviour)
public:
    void ValidateEventNames() override {}
    // Kept out of line, with the origin marked as used, so the compiler cannot fold the delivery
    // into the caller and both benchmarks pay for a real call.
    [[gnu::noinline]] void ReceiveEvent(std::string_view /*eventName*/, const Vector3& origin) override {
        ++count;
        benchmark::DoNotOptimize(origin);
    }
    // The literal has to match kFired and the last name built from kDefinitions; changing one of
    // the three alone would leave the receivers deaf to the fired event.
    bool ListensToEvent(std::string_view eventName) override { return eventName == "Event19"; }
    void RegisterReceiver() override { LevelSettings::RegisterEventReceiver(this, transform()); }
    void UnregisterReceiver() override { LevelSettings::UnregisterEventReceiver(this); }
    long count = 0;
};

class EmptyUpdate : public eng::MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, eng::MonoBehaviour)
protected:
    void Update() override {}
};

constexpr int kDefinitions = 20;
constexpr int kReceivers = 8;
constexpr int kComponents = 1000;
const std::string kFired = "Event19";  // the last of the definitions

// Level settings with 20 definitions (mode 0, all receivers) and eight receivers of the last one.
std::vector<Ref<CountingReceiver>> MakeLevel() {
    const Ref<GameObject> level = GameObject::Create("Level");
    GameObject::Create(waves::texts::kSyncroSpawnersHolderName)
        ->transform()
        ->SetParent(level->transform(), false);
    const Ref<LevelSettings> settings = level->AddComponent<LevelSettings>();
    // The names run from Event0 to Event19. The fired one is built at i = 19, so a search from the
    // front passes 19 other definitions before reaching it.
    for (int i = 0; i < kDefinitions; ++i) settings->customEvents.emplace_back("Event" + std::to_string(i));
    std::vector<Ref<CountingReceiver>> receivers;
    for (int i = 0; i < kReceivers; ++i) {
        const Ref<GameObject> object = GameObject::Create("Receiver");
        object->transform()->SetPosition(Vector3(static_cast<float>(i), 0.0f, 0.0f));
        receivers.push_back(object->AddComponent<CountingReceiver>());
        receivers.back()->RegisterReceiver();
    }
    return receivers;
}

// One firing to eight receivers; the frame counter moves on between firings so none is a dropped
// duplicate. "allocs" counts allocations per firing.
void BM_WavesEvents_FireToEightReceivers(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const auto receivers = MakeLevel();
    const Ref<Transform> origin = GameObject::Create("Origin")->transform();
    // Four untimed firings come first, so work done only on early firings stays out of the
    // allocation count taken below.
    for (int i = 0; i < 4; ++i) {
        ++engine.clocks().frameCount;
        LevelSettings::FireCustomEvent(kFired, origin, true);
    }
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        ++engine.clocks().frameCount;
        LevelSettings::FireCustomEvent(kFired, origin, true);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    // The four warm-up firings are counted too, so full delivery after 1,000 iterations gives
    // 1,004. The test is therefore a lower bound and not an equality.
    if (receivers.front()->count < static_cast<long>(state.iterations()))
        state.SkipWithError("not delivered");
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesEvents_FireToEightReceivers);

// The reference: one definition lookup over the same 20 and eight direct virtual calls.
void BM_WavesEvents_DirectCallsReference(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const auto receivers = MakeLevel();
    std::vector<waves::ILevelEventReceiver*> direct;
    // Raw interface pointers are collected beforehand, so the timed loop makes plain virtual calls
    // and does not go through Ref.
    for (const auto& receiver : receivers) direct.push_back(receiver.Get());
    const Vector3 position = Vector3::zero();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LevelSettings::GetCustomEvent(kFired));
        for (waves::ILevelEventReceiver* receiver : direct) receiver->ReceiveEvent(kFired, position);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesEvents_DirectCallsReference);

// One frame of 1,000 killables with no per-frame check enabled.
void BM_WavesEvents_FrameOfIdleKillables(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    for (int i = 0; i < kComponents; ++i) GameObject::Create("Enemy")->AddComponent<waves::Killable>();
    // Stepping once before the loop keeps the new components' first frame out of the timing.
    engine.Step();
    for (auto _ : state) engine.Step();
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesEvents_FrameOfIdleKillables);

// The reference: one frame of 1,000 components with an empty Update.
void BM_WavesEvents_FrameOfEmptyUpdatesReference(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    for (int i = 0; i < kComponents; ++i) GameObject::Create("Plain")->AddComponent<EmptyUpdate>();
    // The same untimed first step as for the killables, so the two frame times can be compared.
    engine.Step();
    for (auto _ : state) engine.Step();
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesEvents_FrameOfEmptyUpdatesReference);

}  // namespace
