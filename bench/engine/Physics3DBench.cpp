/*
 * Times 3D ray casts and trigger stepping in the engine against plain loops over flat arrays of
 * the same shapes. BoxScene serves the two ray benchmarks and TriggerScene the two overlap
 * benchmarks; each scene builds the engine objects and records their geometry in arrays as it
 * goes. The reference loops read only those arrays and never step the engine, so they work on the
 * starting positions. Both scenes reset static state when built and when destroyed, and so must
 * not overlap in lifetime.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"

namespace {

using namespace eng;

void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

// 100 static unit boxes on a 10 x 10 grid in the z = 10 plane, turned a little; rays from the origin
// toward each in turn.
struct BoxScene {
    BoxScene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics>();
        for (int i = 0; i < 100; ++i) {
            Ref<GameObject> go = GameObject::Create("box");
            // Centres run over the odd numbers from -9 to 9 on both axes: i = 37 gives (5, -3,
            // 10).
            go->transform()->SetPosition(Vector3(static_cast<float>(i % 10) * 2.0f - 9.0f,
                                                 static_cast<float>(i / 10) * 2.0f - 9.0f, 10.0f));
            go->AddComponent<BoxCollider>();
            // The world bounds are copied once for the slab test, which holds because the boxes
            // never move afterwards.
            const Bounds b = go->GetComponent<BoxCollider>()->bounds();
            boxes.push_back({b.min(), b.max()});
            targets.push_back(go->transform()->position());
        }
    }
    ~BoxScene() {
        // The engine has to go before the reset, and as a member it would otherwise outlive this
        // body.
        engine.reset();
        ResetStaticState();
    }
    struct Box {
        Vector3 min, max;
    };
    std::unique_ptr<Engine> engine;
    std::vector<Box> boxes;
    std::vector<Vector3> targets;
};

void BM_Physics3D_Raycast100Boxes(benchmark::State& state) {
    BoxScene scene;
    std::size_t i = 0;
    RaycastHit hit;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // The rays start at the origin, so a box's position is also the direction toward it. The
        // index wraps after the last box.
        const Vector3 dir = scene.targets[i++ % scene.targets.size()];
        benchmark::DoNotOptimize(Physics::Raycast(Vector3::zero(), dir, hit, 100.0f));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Physics3D_Raycast100Boxes);

// The reference: slab tests of the same rays against the boxes' world AABBs in a flat array.
void BM_Physics3D_RaycastReferenceSlabs(benchmark::State& state) {
    BoxScene scene;
    std::size_t i = 0;
    for (auto _ : state) {
        // Unit length makes the slab distances below world distances, so the limit of 100 means
        // the same as in the engine's ray cast.
        const Vector3 dir = scene.targets[i++ % scene.targets.size()].normalized();
        float best = std::numeric_limits<float>::infinity();
        for (const BoxScene::Box& b : scene.boxes) {
            // The stretch of the ray still inside all slabs tested so far; the box is missed as
            // soon as it becomes empty.
            float tmin = 0.0f, tmax = 100.0f;
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a) {
                // No component of these directions is zero, since x and y of the targets are odd
                // and z is 10, so the division stays finite.
                const float inv = 1.0f / dir[a];
                float t1 = b.min[a] * inv, t2 = b.max[a] * inv;
                // A negative direction meets the max face first. Toward (5, -3, 10), the y faces
                // at -3.5 and -2.5 give about 13.5 and 9.6, which must be swapped before they
                // narrow the range.
                if (t1 > t2) std::swap(t1, t2);
                tmin = std::max(tmin, t1);
                tmax = std::min(tmax, t2);
                hit = tmin <= tmax;
            }
            // The entry distance of the nearest box hit; it stays infinite if the ray misses them
            // all.
            if (hit) best = std::min(best, tmin);
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_Physics3D_RaycastReferenceSlabs);

// 64 static trigger spheres on a grid and 8 gravity-free bodies with spheres moving through them.
struct TriggerScene {
    TriggerScene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics>();
        engine->clocks().lockPhysicsToFrames = true;
        for (int i = 0; i < 64; ++i) {
            Ref<GameObject> go = GameObject::Create("trigger");
            const Vector3 at(static_cast<float>(i % 8) * 3.0f, static_cast<float>(i / 8) * 3.0f, 0.0f);
            go->transform()->SetPosition(at);
            Ref<SphereCollider> s = go->AddComponent<SphereCollider>();
            s->SetIsTrigger(true);
            // Centres and radii are parallel arrays, with the triggers at 0 to 63 and the bodies
            // at 64 to 71. The radius is written by hand, not read from the collider, so a change
            // of sphere size has to be made in both places.
            centres.push_back(at);
            radii.push_back(0.5f);
        }
        for (int i = 0; i < 8; ++i) {
            Ref<GameObject> go = GameObject::Create("body");
            // Each body starts on the first trigger of its row and moves along x through the
            // others.
            go->transform()->SetPosition(Vector3(0.0f, static_cast<float>(i) * 3.0f, 0.0f));
            go->AddComponent<SphereCollider>();
            Ref<Rigidbody> rb = go->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
            bodies.push_back(rb);
            centres.push_back(go->transform()->position());
            radii.push_back(0.5f);
        }
    }
    ~TriggerScene() {
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Vector3> centres;
    std::vector<float> radii;
};

void BM_Physics3D_FixedStep64Triggers8Bodies(benchmark::State& state) {
    TriggerScene scene;
    for (int i = 0; i < 50; ++i) scene.engine->Step(0.02);  // warm: pairs and lists made
    // Back and forth over the same ground, so the pairs repeat.
    int frame = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // At speed 1, 500 steps of 0.02 cover 10 units, so the bodies swing between about x = 1
        // and x = 11, across the triggers at 3, 6 and 9.
        if (++frame % 500 == 0) {
            for (Ref<Rigidbody>& rb : scene.bodies) rb->SetVelocity(-rb->velocity());
        }
        scene.engine->Step(0.02);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Physics3D_FixedStep64Triggers8Bodies);

// The reference: all pairs of the same 72 spheres tested for overlap from flat arrays.
void BM_Physics3D_FixedStepReferencePairs(benchmark::State& state) {
    TriggerScene scene;
    for (auto _ : state) {
        int overlaps = 0;
        const std::size_t n = scene.centres.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Starting past i tests each pair once and no sphere against itself: 72 * 71 / 2 =
            // 2,556 tests.
            for (std::size_t j = i + 1; j < n; ++j) {
                const float r = scene.radii[i] + scene.radii[j];
                // Comparing squares avoids a square root, and spheres that merely touch do not
                // count. Grid neighbours give 9 against 1, so only the 8 bodies sitting on their
                // first triggers overlap.
                if ((scene.centres[i] - scene.centres[j]).sqrMagnitude() < r * r) ++overlaps;
            }
        }
        benchmark::DoNotOptimize(overlaps);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Physics3D_FixedStepReferencePairs);

}  // namespace
