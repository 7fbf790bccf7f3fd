/*
 * Times what one frame of aiming and laser sighting costs for a hundred weapons, and next to it
 * the same geometry written by hand as a baseline. Both benchmarks build their own Armoury, whose
 * constructor makes the engine, the boxes, one player and the weapons, and steps the engine twice
 * before any timing starts. The first then calls each aim and its laser directly, without stepping
 * the engine, so the rest of the frame stays out of the figure. The second uses only the weapons'
 * transforms and writes nothing back to them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/IdleInput.h"
#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAim.h"
#include "combat/weapons/WeaponLaserSight.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using character::ButtonStates;
using eng::Ref;

constexpr int kWeapons = 100;
constexpr int kBoxes = 1000;
constexpr int kLevelLayer = 8;
// Passed only to the hand-written ray; no laser component is given it here, so changing it alters
// one side of the comparison.
constexpr float kLaserDistance = 50.0f;
// Exactly 0.015625 in binary. It is both the engine's step and, at turning speed 1, the lerp
// factor of the hand-written version.
constexpr double kDeltaTime = 1.0 / 64.0;

// Twin-stick input: the secondary axes point up and to the right.
class AimInput : public eng::MonoBehaviour, public eng::bench::IdleInput {
    ENG_COMPONENT(AimInput, eng::MonoBehaviour)
public:
    // Already of length 1 (0.36 + 0.64), at about 53.13 degrees from the x axis.
    eng::Vector2 SecondaryMovement() const override { return {0.6f, 0.8f}; }
};

// The per-frame entry points, callable from the loop.
class BenchAim : public combat::WeaponAim {
    ENG_COMPONENT(BenchAim, combat::WeaponAim)
public:
    void Frame() { Update(); }
};
class BenchLaser : public combat::WeaponLaserSight {
    ENG_COMPONENT(BenchLaser, combat::WeaponLaserSight)
public:
    void Frame() { Update(); }
};

// 100 weapons of one player, each with a free aim turning at speed 1 and a laser, over a level of 1,000
// static boxes.
struct Armoury {
    // Declared first, so it is destroyed after the vectors; the raw pointers in them own nothing
    // and must not be used once the engine is gone.
    std::unique_ptr<eng::Engine> engine;
    std::vector<BenchAim*> aims;
    std::vector<BenchLaser*> lasers;
    std::vector<eng::Transform*> transforms;

    Armoury() {
        // Both benchmarks run in one process, so static state left by an earlier engine has to go
        // before the next is made.
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        for (int i = 0; i < kBoxes; ++i) {
            const Ref<eng::GameObject> box = eng::GameObject::Create("Box");
            box->SetLayer(kLevelLayer);
            // Rows of 50, 3 apart: box 137 is in column 37 of row 2, at (111, 26). The row depends
            // on i / 50 being divided as integers before the cast.
            box->transform()->SetPosition(
                {static_cast<float>(i % 50) * 3.0f, static_cast<float>(i / 50) * 3.0f + 20.0f, 0.0f});
            box->AddComponent<eng::BoxCollider2D>();
        }
        const Ref<eng::GameObject> player = eng::GameObject::Create("Player");
        player->AddComponent<character::TalonfieldController>()->SetEnabled(false);
        const Ref<character::Character> owner = player->AddComponent<character::Character>();
        owner->SetLinkedInputManager(player->AddComponent<AimInput>());
        for (int i = 0; i < kWeapons; ++i) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Weapon");
            go->transform()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            go->AddComponent<combat::Weapon>()->SetOwner(owner);
            aims.push_back(go->AddComponent<BenchAim>().Get());
            const Ref<BenchLaser> laser = go->AddComponent<BenchLaser>();
            // The mask has one bit per layer, so layer 8 becomes 256 and matches the boxes.
            laser->LaserCollisionMask = 1 << kLevelLayer;
            lasers.push_back(laser.Get());
            transforms.push_back(go->transform().Get());
        }
        engine->Step(kDeltaTime);
        engine->Step(kDeltaTime);
    }
};

void BM_WeaponAimAndLaser_100(benchmark::State& state) {
    Armoury armoury;
    // One untimed pass, so that anything allocated on a first call is not counted per frame.
    for (int i = 0; i < kWeapons; ++i) {
        armoury.aims[static_cast<std::size_t>(i)]->Frame();
        armoury.lasers[static_cast<std::size_t>(i)]->Frame();
    }
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kWeapons; ++i) {
            armoury.aims[i]->Frame();
            armoury.lasers[i]->Frame();
        }
    }
    // An iteration is one frame of all the weapons: 200 allocations over 100 iterations would
    // report 2.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WeaponAimAndLaser_100)->Unit(benchmark::kMicrosecond);

// The same work written out: per weapon one ray along the aim, one atan2 and one normalised lerp.
void BM_DirectRaycastAtan2Lerp_100(benchmark::State& state) {
    Armoury armoury;
    eng::Vector2 aim{0.6f, 0.8f};
    for (auto _ : state) {
        for (eng::Transform* transform : armoury.transforms) {
            // Read as the weapons read their input, so the compiler cannot fold the atan2 away.
            benchmark::DoNotOptimize(aim);
            const eng::Vector3 position = transform->position();
            const float angle = std::atan2(aim.y, aim.x) * 57.29578f;
            const eng::Quaternion target = eng::Quaternion::Euler(0.0f, 0.0f, angle);
            const eng::Quaternion turned =
                eng::Quaternion::Lerp(transform->rotation(), target, static_cast<float>(kDeltaTime));
            // Along the aim, where the eased weapons point once settled.
            const eng::Vector3 along = target * eng::Vector3::right();
            const eng::RaycastHit2D hit = eng::Physics2D::Raycast(
                {position.x, position.y}, {along.x, along.y}, kLaserDistance, 1 << kLevelLayer);
            // Nothing else reads the hit or the turned rotation, so without these two calls the
            // compiler could drop the work being timed.
            benchmark::DoNotOptimize(hit);
            benchmark::DoNotOptimize(turned);
        }
    }
}
BENCHMARK(BM_DirectRaycastAtan2Lerp_100)->Unit(benchmark::kMicrosecond);

}  // namespace
