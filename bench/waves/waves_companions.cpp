/*
 * Sets waves components against plain engine references: idle click components against empty
 * updates, a click against a bare raycast, and a relayed begin-drag event against a handler that
 * calls the spawner itself. Both sides of a pair share their scene or frame code, so the
 * difference between the two times is roughly the component's own cost. The click and drag scenes
 * live in an inner block, which destroys their engine and handles before the closing reset of the
 * static state.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "waves/core/ClickToKillOrDamage.h"
#include "waves/spawners/SpawnerEnumerations.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerRelays.h"

namespace {

using eng::GameObject;
using eng::Ref;

constexpr int kComponents = 1000;

class EmptyUpdate : public eng::MonoBehaviour {
    ENG_COMPONENT(EmptyUpdate, eng::MonoBehaviour)
protected:
    // ClobberMemory is a compiler barrier that adds no work of its own, so what remains is the
    // engine's cost of calling Update.
    void Update() override { benchmark::ClobberMemory(); }
};

template <class C>
void FrameOf(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    for (int i = 0; i < kComponents; ++i) GameObject::Create("C")->AddComponent<C>();
    // One untimed frame first, so that work done only in a component's first frame reaches neither
    // the time nor the allocation count.
    engine.Step();
    const std::size_t before = eng::bench::AllocationCount();
    // One iteration is a whole frame over 1,000 components: 5,000 ns per iteration means about 5
    // ns for each, with the engine's own frame work included.
    for (auto _ : state) engine.Step();
    // The raw difference is passed on because kAvgIterations makes the library divide it: 2,000
    // allocations over 1,000 frames show as 2.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    eng::ResetStaticState();
}

// A frame of 1,000 idle click components (no press), against 1,000 empty updates.
void BM_WavesCompanions_IdleClickersFrame(benchmark::State& state) {
    FrameOf<waves::ClickToKillOrDamage2D>(state);
}
BENCHMARK(BM_WavesCompanions_IdleClickersFrame);
void BM_WavesCompanions_EmptyUpdatesFrameReference(benchmark::State& state) { FrameOf<EmptyUpdate>(state); }
BENCHMARK(BM_WavesCompanions_EmptyUpdatesFrameReference);

// An orthographic main camera looking along +z and a box at the origin (without a killable, so the
// click measures the ray and the lookup only).
struct ClickScene {
    eng::Engine engine;
    Ref<eng::Camera> camera;
    Ref<waves::ClickToKillOrDamage2D> clicker;
    ClickScene() {
        engine.Install<eng::Physics2D>();
        const Ref<GameObject> cam = GameObject::Create("Camera");
        // The clicker is handed no camera in this scene, so the tag is what marks this one as the
        // main camera.
        cam->SetTag("MainCamera");
        // Moved back along z so that the box at the origin lies in front of the camera.
        cam->transform()->SetPosition(eng::Vector3(0.0f, 0.0f, -10.0f));
        camera = cam->AddComponent<eng::Camera>();
        camera->SetOrthographic(true);
        GameObject::Create("Box")->AddComponent<eng::BoxCollider2D>();
        clicker = GameObject::Create("Clicker")->AddComponent<waves::ClickToKillOrDamage2D>();
        // Takes the camera, box and clicker through their first frame before anything is measured.
        engine.Step();
    }
};

void BM_WavesCompanions_Click2D(benchmark::State& state) {
    eng::ResetStaticState();
    {
        ClickScene scene;
        // Projecting the origin gives the screen point whose ray leads back to the box, so the
        // click hits whatever the screen size is.
        const eng::Vector3 screen = scene.camera->WorldToScreenPoint(eng::Vector3::zero());
        // The component reached once, as the reference makes its ray without reaching one.
        waves::ClickToKillOrDamage2D* const clicker = scene.clicker.Get();
        // ClickAt is called directly, so neither input polling nor a frame step is part of the
        // time.
        for (auto _ : state) clicker->ClickAt(screen);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesCompanions_Click2D);

void BM_WavesCompanions_Raycast2DReference(benchmark::State& state) {
    eng::ResetStaticState();
    {
        ClickScene scene;
        // Origin and direction are both zero, so the query tests a single point, the middle of the
        // box. After SkipWithError the library runs the loop below zero times, so a miss is
        // reported as an error and not as a fast result.
        if (!eng::Physics2D::Raycast(eng::Vector2(0.0f, 0.0f), eng::Vector2(0.0f, 0.0f))) {
            state.SkipWithError("the ray misses the box");
        }
        for (auto _ : state) {
            eng::RaycastHit2D hit =
                eng::Physics2D::Raycast(eng::Vector2(0.0f, 0.0f), eng::Vector2(0.0f, 0.0f));
            benchmark::DoNotOptimize(hit);
        }
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_WavesCompanions_Raycast2DReference);

// Calls the spawner's entry itself, as the reference for the relay's forwarding.
class DirectBeginDrag : public eng::MonoBehaviour, public eng::IBeginDragHandler {
    ENG_COMPONENT(DirectBeginDrag, eng::MonoBehaviour)
public:
    Ref<waves::TriggeredSpawner> spawner;
    void OnBeginDrag(eng::PointerEventData& data) override {
        // A spawner that is unset or gone gives null here, and the event is then dropped silently.
        if (waves::TriggeredSpawner* target = spawner.Get()) target->RelayBeginDrag(&data);
    }
};

template <bool ViaRelay>
void BeginDragDelivery(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const Ref<GameObject> object = GameObject::Create("Spawner");
        // Kept inactive while the spawner is added, so that the event mode is already set when the
        // object becomes active.
        object->SetActive(false);
        const Ref<waves::TriggeredSpawner> spawner = object->AddComponent<waves::TriggeredSpawner>();
        spawner->interfaceEventMode = waves::InterfaceEventMode::EventSystem;
        object->SetActive(true);
        const Ref<GameObject> target = GameObject::Create("Target");
        // An ordinary if, so both branches compile in both versions. Only one handler is added to
        // the target, so each event is delivered once.
        if (ViaRelay) {
            target->AddComponent<waves::SpawnerBeginDragRelay>()->spawner = spawner;
        } else {
            target->AddComponent<DirectBeginDrag>()->spawner = spawner;
        }
        engine.Step();
        eng::PointerEventData data;
        // Fetched once before the loop, so resolving the handle is not timed with the delivery.
        GameObject* const raw = target.Get();
        // Every iteration delivers the same event object, so building one is not part of the cost.
        for (auto _ : state) {
            eng::ExecuteEvents::Execute<eng::IBeginDragHandler>(
                raw, [&](eng::IBeginDragHandler& handler) { handler.OnBeginDrag(data); });
        }
    }
    eng::ResetStaticState();
}

// A relay forwarding one begin-drag event, against a handler that calls the spawner's entry itself.
void BM_WavesCompanions_RelayForwarding(benchmark::State& state) { BeginDragDelivery<true>(state); }
BENCHMARK(BM_WavesCompanions_RelayForwarding);
void BM_WavesCompanions_DirectHandlerReference(benchmark::State& state) { BeginDragDelivery<false>(state); }
BENCHMARK(BM_WavesCompanions_DirectHandlerReference);

}  // namespace
