#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "character/Health.h"
#include "combat/damage/Stompable.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using eng::Ref;
using eng::Vector2;

constexpr int kEnemyLayer = 11;
constexpr int kPlayerLayer = 20;
constexpr int kEnemies = 1000;
constexpr int kRays = 5;
constexpr float kRayLength = 0.5f;
constexpr double kDeltaTime = 1.0 / 64.0;
// Frames measured per run; the two passes alternate inside each frame.
constexpr int kFrames = 400;

// This thread's CPU time: the machine is shared, and a pass preempted midway would count its wait.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// 1,000 stompable enemies in a row (1 x 1 boxes 2 units apart, 10 health, 5 rays of 0.5 on the player
// layer), with nobody above them: the one player, a kinematic body on the player layer, stands away
// from the row. And the 5,000 ray origins their tops give.
struct Enemies {
    std::unique_ptr<eng::Engine> engine;
    std::vector<combat::Stompable*> stompables;
    std::vector<Vector2> origins;

    Enemies() {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        const Ref<eng::GameObject> player = eng::GameObject::Create("Player");
        player->SetLayer(kPlayerLayer);
        player->transform()->SetPosition({-20.0f, 0.0f, 0.0f});
        player->AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        eng::AddKinematicBody2D(*player);
        for (int i = 0; i < kEnemies; ++i) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Enemy");
            go->SetLayer(kEnemyLayer);
            go->transform()->SetPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
            go->AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            go->AddComponent<character::Health>();
            const Ref<combat::Stompable> stompable = go->AddComponent<combat::Stompable>();
            stompable->NumberOfRays = kRays;
            stompable->RaycastLength = kRayLength;
            stompable->PlayerMask = 1 << kPlayerLayer;
            stompables.push_back(stompable.Get());
            const float left = 2.0f * static_cast<float>(i) - 0.5f;
            for (int ray = 0; ray < kRays; ++ray)
                origins.emplace_back(left + static_cast<float>(ray) / (kRays - 1), 0.5f);
        }
        // Starts every enemy (its hit array is made there) and runs one frame of their checks.
        engine->Step(kDeltaTime);
    }
};

// One frame of the enemies' checks (the per-frame message of each), and the end of frame that drops the
// debug rays they drew, against the same 5,000 rays cast straight through Physics2D::Raycast. The two
// alternate within every frame, so a change in the machine's load touches both alike.
void BM_StompableRaysVsRawRays_1000(benchmark::State& state) {
    Enemies enemies;
    std::vector<double> enemySeconds;
    std::vector<double> rawSeconds;
    enemySeconds.reserve(kFrames);
    rawSeconds.reserve(kFrames);
    int rawHits = 0;
    std::size_t enemyAllocations = 0;
    for (auto _ : state) {
        enemySeconds.clear();
        rawSeconds.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            const std::size_t before = eng::bench::AllocationCount();
            double start = ThreadSeconds();
            for (combat::Stompable* stompable : enemies.stompables) stompable->CastRaysAbove();
            eng::DebugDraw::EndFrame();
            enemySeconds.push_back(ThreadSeconds() - start);
            enemyAllocations += eng::bench::AllocationCount() - before;

            start = ThreadSeconds();
            for (const Vector2& origin : enemies.origins) {
                const eng::RaycastHit2D hit =
                    eng::Physics2D::Raycast(origin, Vector2(0.0f, 1.0f), kRayLength, 1 << kPlayerLayer);
                rawHits += hit ? 1 : 0;
            }
            rawSeconds.push_back(ThreadSeconds() - start);
        }
    }
    benchmark::DoNotOptimize(rawHits);
    double enemyTotal = 0.0;
    double rawTotal = 0.0;
    for (double s : enemySeconds) enemyTotal += s;
    for (double s : rawSeconds) rawTotal += s;
    const double enemyMedian = Median(enemySeconds);
    const double rawMedian = Median(rawSeconds);
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["enemies us/frame (median)"] = benchmark::Counter(enemyMedian * 1e6);
    state.counters["raw rays us/frame (median)"] = benchmark::Counter(rawMedian * 1e6);
    state.counters["enemies/raw (medians)"] = benchmark::Counter(enemyMedian / rawMedian);
    state.counters["enemies/raw (means)"] = benchmark::Counter(enemyTotal / rawTotal);
    state.counters["enemy allocs/frame"] = benchmark::Counter(static_cast<double>(enemyAllocations) / frames);
}
// One run of 400 frames (about a second); ask for more with --benchmark_repetitions.
BENCHMARK(BM_StompableRaysVsRawRays_1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
