#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/IdleInput.h"
#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/CharacterExecOrder.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/abilities/AbilitySounds.h"
#include "character/abilities/CharacterDash.h"
#include "character/abilities/CharacterDive.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterLookUp.h"
#include "character/abilities/CharacterParticles.h"
#include "character/abilities/CharacterPause.h"
#include "character/abilities/CharacterPush.h"
#include "character/abilities/CharacterRun.h"
#include "character/abilities/CharacterWallclinging.h"
#include "character/abilities/CharacterWalljump.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using character::ButtonStates;
using eng::Ref;

constexpr int kPlatforms = 8;
constexpr int kCharacterLayer = 20;
constexpr int kCharacters = 1000;
constexpr double kDeltaTime = 1.0 / 300.0;
constexpr int kFrames = 3000;
// The per-frame cost is compared between the 100 held frames from the 10th and the last 100: as the ratio of
// the windows' medians (one preempted or cache-cold frame moves a sum, not a median) and of their sums.
constexpr int kEarlyFrame = 10;
constexpr int kWindow = 100;
constexpr int kLateFrame = kFrames - kWindow + 1;

// Every character is a player of this manager, which holds the jetpack button from the first frame.
class HeldJetpackInput : public eng::MonoBehaviour, public eng::bench::IdleInput {
    ENG_COMPONENT(HeldJetpackInput, eng::MonoBehaviour, eng::ExecOrder(character::kInputManagerExecOrder))
public:
    ButtonStates jetpack = ButtonStates::ButtonDown;
    ButtonStates JetpackButtonState() const override { return jetpack; }

protected:
    void LateUpdate() override {
        if (jetpack == ButtonStates::ButtonDown) jetpack = ButtonStates::ButtonPressed;
    }
};

class SilentSounds : public character::AbilitySounds::Backend {
public:
    std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view,
                                                                eng::Ref<eng::Transform>) override {
        return std::nullopt;
    }
    void StopSoundGroupOfTransform(eng::Ref<eng::Transform>, std::string_view) override {}
};

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// This thread's CPU time: the machine is shared, and a frame preempted midway would count its wait.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void AddCharacter(float x, bool jetpack) {
    const Ref<eng::GameObject> go = eng::GameObject::Create("Player");
    go->SetLayer(kCharacterLayer);
    go->transform()->SetPosition({x, 0.46f, 0.0f});
    go->AddComponent<eng::BoxCollider2D>()->SetSize({0.8f, 0.9f});
    eng::AddKinematicBody2D(*go);
    go->SetActive(false);
    const auto controller = go->AddComponent<character::TalonfieldController>();
    controller->PlatformMask = 1 << kPlatforms;
    controller->DefaultParameters.DrawRaycastsGizmos = false;
    const auto character = go->AddComponent<character::Character>();
    character->CharacterType = character::CharacterTypes::Player;
    character->PlayerID = "Player1";
    go->AddComponent<character::CharacterHorizontalMovement>();
    go->AddComponent<character::CharacterJump>();
    go->AddComponent<character::CharacterWallclinging>();
    go->AddComponent<character::CharacterWalljump>();
    go->AddComponent<character::CharacterRun>();
    go->AddComponent<character::CharacterLookUp>();
    go->AddComponent<character::CharacterPush>();
    go->AddComponent<character::CharacterPause>();
    go->AddComponent<character::CharacterParticles>();
    go->AddComponent<character::CharacterDive>();
    go->AddComponent<character::CharacterDash>();
    go->AddComponent<character::CharacterGravity>()->DrawDebugGravityArrow = false;
    if (jetpack) go->AddComponent<character::CharacterJetpack>()->JetpackFuelDuration = 30.0f;
    go->SetActive(true);
}

// A floor, and a ceiling 3 units above it, around 1,000 player characters carrying the abilities above, with
// or without the jetpack, all reading one input manager that holds the jetpack button. The characters start
// on the floor; those with a jetpack reach the ceiling within a second and stay against it, so both groups
// spend the late frames touching one platform. Whole engine frames are measured, so the fuel-burn routines
// run as they do in the game.
void RunHeldJetpack(benchmark::State& state, bool jetpack) {
    double earlySeconds = 0.0;
    double lateSeconds = 0.0;
    double heldSeconds = 0.0;
    std::size_t heldAllocations = 0;
    std::vector<double> early;
    std::vector<double> late;
    std::vector<double> earlyMedians;
    std::vector<double> lateMedians;
    early.reserve(kWindow);
    late.reserve(kWindow);
    for (auto _ : state) {
        early.clear();
        late.clear();
        eng::ResetStaticState();
        auto engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        character::AbilitySounds::SetBackend(std::make_shared<SilentSounds>());
        const Ref<eng::GameObject> floor = eng::GameObject::Create("Floor");
        floor->SetLayer(kPlatforms);
        floor->transform()->SetPosition({static_cast<float>(kCharacters), -0.5f, 0.0f});
        floor->AddComponent<eng::BoxCollider2D>()->SetSize({2.0f * kCharacters + 20.0f, 1.0f});
        const Ref<eng::GameObject> ceiling = eng::GameObject::Create("Ceiling");
        ceiling->SetLayer(kPlatforms);
        ceiling->transform()->SetPosition({static_cast<float>(kCharacters), 3.5f, 0.0f});
        ceiling->AddComponent<eng::BoxCollider2D>()->SetSize({2.0f * kCharacters + 20.0f, 1.0f});
        eng::GameObject::Create("Input Manager")->AddComponent<HeldJetpackInput>();
        for (int i = 0; i < kCharacters; ++i) AddCharacter(static_cast<float>(2 * i) + 1.0f, jetpack);

        std::size_t allocationsAtWarmUp = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (frame == kEarlyFrame) allocationsAtWarmUp = eng::bench::AllocationCount();
            const double start = ThreadSeconds();
            engine->Step(kDeltaTime);
            const double seconds = ThreadSeconds() - start;
            if (frame >= kEarlyFrame && frame < kEarlyFrame + kWindow) {
                earlySeconds += seconds;
                early.push_back(seconds);
            }
            if (frame >= kLateFrame && frame < kLateFrame + kWindow) {
                lateSeconds += seconds;
                late.push_back(seconds);
            }
            if (frame >= kEarlyFrame) heldSeconds += seconds;
        }
        heldAllocations += eng::bench::AllocationCount() - allocationsAtWarmUp;
        state.PauseTiming();
        earlyMedians.push_back(Median(early));
        lateMedians.push_back(Median(late));
        engine.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["early ms/frame"] = benchmark::Counter(earlySeconds * 1e3 / (runs * kWindow));
    state.counters["late ms/frame"] = benchmark::Counter(lateSeconds * 1e3 / (runs * kWindow));
    state.counters["mean ms/frame"] =
        benchmark::Counter(heldSeconds * 1e3 / (runs * (kFrames - kEarlyFrame + 1)));
    state.counters["late/early"] = benchmark::Counter(lateSeconds / earlySeconds);
    // Over runs, the median of each window's medians.
    const double earlyMedian = Median(earlyMedians);
    const double lateMedian = Median(lateMedians);
    state.counters["early ms/frame (median)"] = benchmark::Counter(earlyMedian * 1e3);
    state.counters["late ms/frame (median)"] = benchmark::Counter(lateMedian * 1e3);
    state.counters["late/early (medians)"] = benchmark::Counter(lateMedian / earlyMedian);
    state.counters["allocs/held frame"] =
        benchmark::Counter(static_cast<double>(heldAllocations) / (runs * (kFrames - kEarlyFrame + 1)));
}

void BM_HeldJetpack_1000(benchmark::State& state) { RunHeldJetpack(state, true); }
// One run each: a run is 3,000 frames of 1,000 characters; ask for more with --benchmark_repetitions.
BENCHMARK(BM_HeldJetpack_1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same characters and abilities without the jetpack: the reference frame cost.
void BM_NoJetpack_1000(benchmark::State& state) { RunHeldJetpack(state, false); }
BENCHMARK(BM_NoJetpack_1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
