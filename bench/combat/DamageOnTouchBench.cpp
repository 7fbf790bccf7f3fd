/*
 * Measures the per-frame and the per-contact cost of 1,000 damage zones, apart from the physics
 * step. Hazards builds the scene, steps the engine once and exposes the zones and the target's
 * collider. The two benchmarks then call Update or HandleContact directly, with no engine step
 * inside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "combat/damage/DamageOnTouch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using eng::Ref;

constexpr int kTargetLayer = 9;
constexpr int kDamagerLayer = 11;
constexpr int kDamagers = 1000;
constexpr int kIgnored = 4;
constexpr double kDeltaTime = 1.0 / 64.0;

// 1,000 damage zones, each ignoring four objects, and one invulnerable target with a controller that
// every zone touches: the hazards of a busy level while the player blinks after a hit.
struct Hazards {
    std::unique_ptr<eng::Engine> engine;
    std::vector<combat::DamageOnTouch*> damagers;
    Ref<eng::Collider2D> target;

    Hazards() {
        // Static engine state outlives a benchmark function, and the library may call one several
        // times to settle its iteration count, so it is reset before each new engine is built.
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();

        const Ref<eng::GameObject> player = eng::GameObject::Create("Player");
        player->SetLayer(kTargetLayer);
        target = player->AddComponent<eng::BoxCollider2D>();
        eng::AddKinematicBody2D(*player);
        player->AddComponent<character::TalonfieldController>()->SetEnabled(false);
        const Ref<character::Health> health = player->AddComponent<character::Health>();

        std::vector<Ref<eng::GameObject>> ignored;
        for (int i = 0; i < kIgnored; ++i) ignored.push_back(eng::GameObject::Create("Ignored"));
        for (int i = 0; i < kDamagers; ++i) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Hazard");
            go->SetLayer(kDamagerLayer);
            // Away from the target: the benchmark makes the contacts itself.
            go->transform()->SetPosition({static_cast<float>(i) * 0.5f, 5.0f, 0.0f});
            go->AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
            const Ref<combat::DamageOnTouch> damager = go->AddComponent<combat::DamageOnTouch>();
            // Neighbouring zones stand only 0.5 apart, but they are on layer 11 and this mask
            // holds layer 9 alone, so they are not targets for each other.
            damager->TargetLayerMask = 1 << kTargetLayer;
            // The player is none of these objects, so the contacts measured below are not with an
            // ignored one.
            for (const Ref<eng::GameObject>& object : ignored) damager->IgnoreObject(object);
            damagers.push_back(damager.Get());
        }
        // Starts the health (full, vulnerable) and makes deltaTime the frame length.
        engine->Step(kDeltaTime);
        health->Invulnerable = true;
    }
};

void BM_DamageOnTouchUpdate_1000(benchmark::State& state) {
    Hazards hazards;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (combat::DamageOnTouch* damager : hazards.damagers) damager->Update();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    // A rate that is then inverted gives seconds per update: 2,000 frames in one second are
    // 2,000,000 updates, shown as 0.5 us each.
    state.counters["time/update"] =
        benchmark::Counter(kDamagers * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DamageOnTouchUpdate_1000)->Unit(benchmark::kMicrosecond);

void BM_DamageOnTouchContact_1000(benchmark::State& state) {
    Hazards hazards;
    const Ref<eng::Collider2D> target = hazards.target;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (combat::DamageOnTouch* damager : hazards.damagers) damager->HandleContact(target);
    }
    // Counts single contacts, not passes, so one allocation in each HandleContact reads as 1 here,
    // while one in each Update reads as 1,000 in the benchmark above.
    const double contacts = kDamagers * static_cast<double>(state.iterations());
    state.counters["allocs/contact"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / contacts);
    state.counters["time/contact"] =
        benchmark::Counter(contacts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DamageOnTouchContact_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
