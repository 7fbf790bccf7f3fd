/*
 * Times 2D ray queries, transform syncing and stepping through the engine, and sets beside them
 * ray casts and steps made straight on the Box2D world. Each benchmark builds its own Scene, whose
 * constructor fills the world, syncs it and prepares the random rays that the engine and raw
 * versions index in the same order. Where allocations are reported, the counter is read after
 * set-up and again after the loop. Scene resets static state when it is built and when it is
 * destroyed, so two must not be alive at once.
 */
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DDiagnostics.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using namespace eng;

// Put on the triggers and the movers so that trigger messages have a handler to reach. The memory
// barrier keeps the handlers from being empty while adding next to no work of their own.
class QuietReceiver : public MonoBehaviour {
    ENG_COMPONENT(QuietReceiver, MonoBehaviour)
public:
    void OnTriggerEnter2D(Ref<Collider2D>) override { benchmark::ClobberMemory(); }
    void OnTriggerStay2D(Ref<Collider2D>) override { benchmark::ClobberMemory(); }
    void OnTriggerExit2D(Ref<Collider2D>) override { benchmark::ClobberMemory(); }
};

// 10,000 static boxes on a 100x100 grid with gaps, 1,000 static triggers in the gaps, 100 kinematic
// movers with receivers.
struct Scene {
    Scene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics2D>();
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 100; ++y) {
                Ref<GameObject> go = GameObject::Create("box");
                go->transform()->SetPosition(
                    Vector3(static_cast<float>(x) * 2.0f, static_cast<float>(y) * 2.0f, 0));
                go->AddComponent<BoxCollider2D>();
            }
        }
        // Forty triggers to a row, 25 rows: i = 41 lands at (6, 9). The y value is always odd
        // while the boxes are centred on even y, which keeps the triggers between the rows of
        // boxes.
        for (int i = 0; i < 1000; ++i) {
            Ref<GameObject> go = GameObject::Create("trigger");
            go->transform()->SetPosition(Vector3(static_cast<float>(i % 40) * 5.0f + 1.0f,
                                                 static_cast<float>(i / 40) * 8.0f + 1.0f, 0));
            go->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
            go->AddComponent<QuietReceiver>();
        }
        for (int i = 0; i < 100; ++i) {
            Ref<GameObject> go = GameObject::Create("mover");
            // Odd y again, so a mover travelling along x runs between two rows of boxes.
            go->transform()->SetPosition(Vector3(1.0f, static_cast<float>(i) * 2.0f + 1.0f, 0));
            go->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
            AddKinematicBody2D(*go);
            go->AddComponent<QuietReceiver>();
            movers.push_back(go->transform());
        }
        // The raw benchmarks go to the solver without the engine's own sync, so the objects made
        // above have to be pushed into it here.
        Physics2D::SyncTransforms();
        // Borrowed from the engine: the scene never deletes it, and it must not be used once the
        // engine is gone.
        solver = Physics2DDiagnostics::Solver();
        // A fixed seed, so that every Scene in the run gets the same rays.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> coordinate(0.0f, 200.0f);
        std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
        for (int i = 0; i < 1024; ++i) {
            origins.push_back({coordinate(rng), coordinate(rng)});
            const float a = angle(rng);
            // A unit vector, so that scaling it by 20 in the raw casts gives the same length as
            // the distance of 20 passed to the engine.
            directions.push_back({std::cos(a), std::sin(a)});
        }
    }
    ~Scene() {
        // Members are destroyed only after this body ends, so the engine is released by hand to
        // have it gone before the static state is reset.
        engine.reset();
        ResetStaticState();
    }
    // Puts all movers at the same x and keeps each one's y. The x value runs from 1 in steps of
    // 0.2, so frame 250 gives 51 and frame 999 gives 200.8, and frame 1000 jumps back to 1.
    void MoveMovers(int frame) {
        const float x = 1.0f + static_cast<float>(frame % 1000) * 0.2f;
        for (const Ref<Transform>& t : movers) {
            Transform* transform = t.Get();
            const Vector3 p = transform->position();
            transform->SetPosition(Vector3(x, p.y, 0));
        }
    }

    std::unique_ptr<Engine> engine;
    b2World* solver = nullptr;  // the raw solver, for the reference figures
    std::vector<Ref<Transform>> movers;
    std::vector<Vector2> origins;
    std::vector<Vector2> directions;
};

// Returning the fraction makes Box2D cut the ray at this hit, so later reports can only be as near
// or nearer and the last fixture stored is the closest. It stays null when nothing is hit.
class ClosestRay : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
        hit = fixture;
        return fraction;
    }
    b2Fixture* hit = nullptr;
};

// Returning 1 leaves the ray at full length, so all fixtures along it are reported, in no
// particular order. Once 16 are stored the rest are ignored, but the cast still visits them.
class AllRay : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
        if (count < static_cast<int>(hits.size())) hits[static_cast<std::size_t>(count++)] = fixture;
        return 1.0f;
    }
    std::array<b2Fixture*, 16> hits{};
    int count = 0;
};

// Call it after the loop, with a count taken just before it: 300 allocations over 100 iterations
// are reported as 3.
void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_Physics2D_Raycast(benchmark::State& state) {
    Scene scene;
    std::size_t i = 0;
    // One query ahead of the count keeps any first-use allocation out of the figure.
    Physics2D::Raycast(scene.origins[0], scene.directions[0], 20.0f);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Physics2D::Raycast(scene.origins[i & 1023], scene.directions[i & 1023], 20.0f));
        // The mask wraps the index over the 1,024 rays, so 1024 & 1023 is 0 again. It works only
        // while the ray count is a power of two and matches the mask.
        ++i;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Physics2D_Raycast);

void BM_Physics2D_RawRaycastClosest(benchmark::State& state) {
    Scene scene;
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh callback for each ray, or a miss would keep the fixture of the ray before.
        ClosestRay callback;
        const b2Vec2 o(scene.origins[i & 1023].x, scene.origins[i & 1023].y);
        const b2Vec2 d(scene.directions[i & 1023].x, scene.directions[i & 1023].y);
        scene.solver->RayCast(&callback, o, o + 20.0f * d);
        benchmark::DoNotOptimize(callback.hit);
        ++i;
    }
}
BENCHMARK(BM_Physics2D_RawRaycastClosest);

void BM_Physics2D_RaycastNonAlloc16(benchmark::State& state) {
    Scene scene;
    // One buffer serves all the queries, so each overwrites the results of the last.
    std::array<RaycastHit2D, 16> hits;
    std::size_t i = 0;
    Physics2D::RaycastNonAlloc(scene.origins[0], scene.directions[0], hits, 20.0f);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Physics2D::RaycastNonAlloc(scene.origins[i & 1023], scene.directions[i & 1023], hits, 20.0f));
        ++i;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Physics2D_RaycastNonAlloc16);

void BM_Physics2D_RawRaycastAll16(benchmark::State& state) {
    Scene scene;
    std::size_t i = 0;
    for (auto _ : state) {
        AllRay callback;
        const b2Vec2 o(scene.origins[i & 1023].x, scene.origins[i & 1023].y);
        const b2Vec2 d(scene.directions[i & 1023].x, scene.directions[i & 1023].y);
        scene.solver->RayCast(&callback, o, o + 20.0f * d);
        benchmark::DoNotOptimize(callback.count);
        ++i;
    }
}
BENCHMARK(BM_Physics2D_RawRaycastAll16);

// The pending-change poll every query and step starts with, when nothing has changed.
void BM_Physics2D_SyncNothingChanged(benchmark::State& state) {
    // The constructor ends its changes with a sync, so nothing is pending when the loop starts.
    Scene scene;
    for (auto _ : state) Physics2D::SyncTransforms();
}
BENCHMARK(BM_Physics2D_SyncNothingChanged);

// Sync, solver step, trigger pass and dispatch, with the 100 movers moved by their transforms.
void BM_Physics2D_StepWithMovers(benchmark::State& state) {
    Scene scene;
    int frame = 0;
    // The 1,100 frames cover the full sweep of 1,000 and the jump back to the start, so the movers
    // have been through all their positions before allocations are counted. The timed loop carries
    // on from the same frame number.
    for (int warm = 0; warm < 1100; ++warm) {
        scene.MoveMovers(frame++);
        Physics2DDiagnostics::Step(0.02f);
    }
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        scene.MoveMovers(frame++);
        Physics2DDiagnostics::Step(0.02f);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Physics2D_StepWithMovers)->Unit(benchmark::kMicrosecond);

void BM_Physics2D_BareSolverStep(benchmark::State& state) {
    Scene scene;
    // The arguments after the time step are 8 velocity and 3 position iterations. The movers are
    // left where they are, so this is the solver on a scene at rest.
    for (auto _ : state) scene.solver->Step(0.02f, 8, 3);
}
BENCHMARK(BM_Physics2D_BareSolverStep)->Unit(benchmark::kMicrosecond);

}  // namespace
