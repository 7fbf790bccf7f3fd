#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocCounter.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"

namespace {

using eng::Ref;

constexpr int kProjectileLayer = 11;
// Nothing is on it: the damage zones look for contacts and find none.
constexpr int kEmptyTargetLayer = 12;
constexpr int kFlying = 500;
constexpr int kFlightFrames = 600;
constexpr int kPoolSize = 600;
constexpr int kFiredPerFrame = 10;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr double kDeltaTime = 1.0 / 64.0;
constexpr float kSpeed = 10.0f;
// 60 frames of flight: about 600 projectiles alive at 10 a frame, the pool's size.
constexpr float kLifeTime = 60.0f / 64.0f;

// The reference: moves its object by what a projectile of kSpeed travels along +x.
class Translator : public eng::MonoBehaviour {
    ENG_COMPONENT(Translator, eng::MonoBehaviour)
public:
    void Update() override {
        transform()->Translate(eng::Vector3(kSpeed / 10.0f * eng::Time::deltaTime(), 0.0f, 0.0f),
                               eng::Space::World);
    }
};

// A box, a kinematic body and a damage zone on the empty target layer, as a projectile carries.
void BuildFlyingBody(eng::GameObject& go) {
    go.SetLayer(kProjectileLayer);
    go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
    eng::AddKinematicBody2D(go);
    go.AddComponent<combat::DamageOnTouch>()->TargetLayerMask = 1 << kEmptyTargetLayer;
}

void BuildProjectile(eng::GameObject& go, float lifeTime) {
    BuildFlyingBody(go);
    const Ref<combat::Projectile> projectile = go.AddComponent<combat::Projectile>();
    projectile->Speed = kSpeed;
    projectile->Direction = {1.0f, 0.0f, 0.0f};
    projectile->LifeTime = lifeTime;
    projectile->Reset();
}

void BuildReference(eng::GameObject& go, float lifeTime) {
    BuildFlyingBody(go);
    const Ref<foundation::PoolableObject> poolable = go.AddComponent<foundation::PoolableObject>();
    poolable->LifeTime = lifeTime;
    poolable->Reset();
    go.AddComponent<Translator>();
}

struct Scene {
    std::unique_ptr<eng::Engine> engine;

    Scene() {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
    }
};

// 500 objects in flight, each built by `build`, stepped for 600 frames a run.
template <void (*Build)(eng::GameObject&, float)>
void Flight(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kFlying; ++i) {
        const Ref<eng::GameObject> go = eng::GameObject::Create("Flying");
        go->transform()->SetPosition({0.0f, static_cast<float>(i) * 2.0f, 0.0f});
        Build(*go, 0.0f);
    }
    // Past the first fixed step, which builds the physics shapes (a frame of 1/64 s is shorter
    // than the fixed step, so the first frame has none).
    for (int frame = 0; frame < kWarmUpFrames; ++frame) scene.engine->Step(kDeltaTime);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (int frame = 0; frame < kFlightFrames; ++frame) scene.engine->Step(kDeltaTime);
    }
    const double frames = static_cast<double>(state.iterations()) * kFlightFrames;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProjectilesFlying_500(benchmark::State& state) { Flight<&BuildProjectile>(state); }
void BM_ReferenceFlying_500(benchmark::State& state) { Flight<&BuildReference>(state); }
BENCHMARK(BM_ProjectilesFlying_500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFlying_500)->Unit(benchmark::kMillisecond);

// Ten spawns a frame from a pool of 600 retiring by lifetime: through a projectile weapon, or bare
// pooled objects activated the way the weapon activates its projectiles.
void Firing(benchmark::State& state, bool throughWeapon) {
    Scene scene;
    eng::PrefabRegistry::Add("Shot", [throughWeapon](eng::GameObject& go) {
        if (throughWeapon) {
            BuildProjectile(go, kLifeTime);
        } else {
            BuildReference(go, kLifeTime);
        }
    });
    const Ref<eng::GameObject> gun = eng::GameObject::Create("Gun");
    gun->SetActive(false);
    const Ref<foundation::SimpleObjectPooler> pooler = gun->AddComponent<foundation::SimpleObjectPooler>();
    pooler->GameObjectToPool = eng::PrefabRegistry::Get("Shot");
    pooler->PoolSize = kPoolSize;
    const Ref<combat::ProjectileWeapon> weapon = gun->AddComponent<combat::ProjectileWeapon>();
    gun->SetActive(true);
    weapon->Initialization();
    // Each shot on a lane of its own, so shots never touch each other.
    int shot = 0;
    const auto fire = [&] {
        for (int i = 0; i < kFiredPerFrame; ++i) {
            const eng::Vector3 lane(0.0f, static_cast<float>(shot++ % kPoolSize) * 2.0f, 0.0f);
            if (throughWeapon) {
                weapon->SpawnProjectile(lane, i, kFiredPerFrame, true);
            } else if (const Ref<eng::GameObject> next = pooler->GetPooledGameObject()) {
                next->transform()->SetPosition(lane);
                next->SetActive(true);
                next->GetComponent<foundation::PoolableObject>()->TriggerOnSpawnComplete();
            }
        }
        scene.engine->Step(kDeltaTime);
    };
    for (int frame = 0; frame < kWarmUpFrames; ++frame) fire();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (int frame = 0; frame < kMeasuredFrames; ++frame) fire();
    }
    const double frames = static_cast<double>(state.iterations()) * kMeasuredFrames;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProjectileWeaponFiring_10PerFrame(benchmark::State& state) { Firing(state, true); }
void BM_PooledSpawnsFiring_10PerFrame(benchmark::State& state) { Firing(state, false); }
BENCHMARK(BM_ProjectileWeaponFiring_10PerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PooledSpawnsFiring_10PerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
