#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/character/TileLevel.h"
#include "character/TalonfieldController.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DDiagnostics.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

using eng::Ref;
using eng::Vector2;
using eng::Vector3;

constexpr int kPlatforms = 8;
constexpr int kOneWay = 9;
constexpr int kCharacterLayer = 20;
constexpr int kCharacters = 1000;
constexpr double kDeltaTime = 1.0 / 300.0;
constexpr int kPlatformMask = (1 << kPlatforms) | (1 << kOneWay);

// Walks left and right (turning every second) and jumps every two seconds, as a scripted player would.
struct Driver {
    character::TalonfieldController* controller = nullptr;
    int frame = 0;
    int phase = 0;

    void Drive() {
        const int t = frame + phase;
        controller->SetHorizontalForce((t / 300) % 2 == 0 ? 4.0f : -4.0f);
        if (t % 600 == 0 && controller->State().IsGrounded()) controller->SetVerticalForce(9.0f);
        ++frame;
    }
};

// A tile level of about 3,000 1x1 boxes: a floor row, steps, walls and one-way tiles every 20 units,
// and 1,000 controllers on it, each with the kinematic body real characters carry.
struct Level {
    std::unique_ptr<eng::Engine> engine;
    std::vector<Driver> drivers;

    explicit Level(bool drawRays) {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        bench::BuildTileLevel(kPlatforms, kOneWay);
        for (int i = 0; i < kCharacters; ++i) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Character");
            go->SetLayer(kCharacterLayer);
            go->transform()->SetPosition({static_cast<float>(2 * i) + 1.0f, 1.0f, 0.0f});
            go->AddComponent<eng::BoxCollider2D>()->SetSize({0.8f, 0.9f});
            eng::AddKinematicBody2D(*go);
            // The masks are set before the controller wakes: it merges them at initialisation.
            go->SetActive(false);
            const auto controller = go->AddComponent<character::TalonfieldController>();
            controller->PlatformMask = 1 << kPlatforms;
            controller->OneWayPlatformMask = 1 << kOneWay;
            controller->DefaultParameters.DrawRaycastsGizmos = drawRays;
            go->SetActive(true);
            drivers.push_back({controller.Get(), 0, (i * 37) % 600});
        }
        engine->Step(kDeltaTime);  // deltaTime is now the frame length the controllers read
    }

    void Frame() {
        for (Driver& driver : drivers) driver.Drive();
        for (Driver& driver : drivers) driver.controller->Update();
    }
};

// One ray of the calibration run, for the reference benchmarks.
struct Ray {
    Vector2 origin;
    Vector2 direction;
    float length;
};

constexpr int kCalibrationFrames = 300;
constexpr int kWarmUp = 60;

// The rays of frames kWarmUp.. of a run with drawing on, read back from the debug lines (the timed run
// draws nothing and, being scripted the same way, casts the same rays).
const std::vector<Ray>& RecordedRays() {
    static const std::vector<Ray> rays = [] {
        Level level(true);
        std::vector<Ray> out;
        for (int f = 0; f < kWarmUp + kCalibrationFrames; ++f) {
            eng::DebugDraw::EndFrame();
            level.Frame();
            if (f < kWarmUp) continue;
            for (const eng::DebugLine& line : eng::DebugDraw::Lines()) {
                const Vector3 d = line.end - line.start;
                const float length = d.magnitude();
                out.push_back({Vector2(line.start), Vector2(d / length), length});
            }
        }
        eng::DebugDraw::EndFrame();
        return out;
    }();
    return rays;
}

double RaysPerCharacterFrame() {
    return static_cast<double>(RecordedRays().size()) /
           (static_cast<double>(kCalibrationFrames) * kCharacters);
}

// Seconds per unit of work, shown with an SI prefix (e.g. 2.1u).
benchmark::Counter PerUnit(double units) {
    return benchmark::Counter(units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Controllers only: no abilities, drawing off.
void BM_ControllerFrame_1000(benchmark::State& state) {
    const double raysPerCharacterFrame = RaysPerCharacterFrame();
    Level level(false);
    for (int f = 0; f < kWarmUp; ++f) level.Frame();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) level.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["rays/character-frame"] = benchmark::Counter(raysPerCharacterFrame);
    state.counters["time/character-frame"] = PerUnit(kCharacters * frames);
    state.counters["time/ray"] = PerUnit(kCharacters * frames * raysPerCharacterFrame);
}
BENCHMARK(BM_ControllerFrame_1000)->Unit(benchmark::kMillisecond);

// A level run to the middle of the calibration frames, so the characters stand about where they stood
// when the rays were cast.
std::unique_ptr<Level> LevelAtCalibration() {
    RecordedRays();  // recorded first: recording runs a level of its own, and one engine is current at a time
    auto level = std::make_unique<Level>(false);
    for (int f = 0; f < kWarmUp + kCalibrationFrames / 2; ++f) level->Frame();
    return level;
}

// Casts one frame's worth of the recorded rays per iteration, each with the controllers' full platform
// mask (a superset of every ray's own mask, so the query does at least the controllers' work).
template <class Cast>
void CastRecordedRays(benchmark::State& state, Cast cast) {
    const std::vector<Ray>& recorded = RecordedRays();
    const std::size_t perFrame = recorded.size() / kCalibrationFrames;
    std::size_t next = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (std::size_t i = 0; i < perFrame; ++i) {
            cast(recorded[next]);
            next = next + 1 == recorded.size() ? 0 : next + 1;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["time/ray"] = PerUnit(static_cast<double>(perFrame) * frames);
}

// The same rays through the engine's query, as the controllers cast them.
void BM_ControllerRays_Physics2D(benchmark::State& state) {
    const auto level = LevelAtCalibration();
    CastRecordedRays(state, [](const Ray& ray) {
        benchmark::DoNotOptimize(
            eng::Physics2D::Raycast(ray.origin, ray.direction, ray.length, kPlatformMask));
    });
}
BENCHMARK(BM_ControllerRays_Physics2D)->Unit(benchmark::kMillisecond);

// The closest fixture on a platform layer, straight from the solver's ray cast.
class ClosestOnLayers : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
        const int layer = eng::Physics2DDiagnostics::LayerOf(*fixture);
        if (layer < 0 || (kPlatformMask & (1 << layer)) == 0) return -1.0f;
        hit = fixture;
        return fraction;
    }
    b2Fixture* hit = nullptr;
};

// The same rays straight through the Box2D world: the reference the engine's query is held to.
void BM_ControllerRays_RawBox2D(benchmark::State& state) {
    const auto level = LevelAtCalibration();
    eng::Physics2D::SyncTransforms();
    b2World* solver = eng::Physics2DDiagnostics::Solver();
    state.counters["tree-height"] = benchmark::Counter(solver->GetTreeHeight());
    CastRecordedRays(state, [solver](const Ray& ray) {
        ClosestOnLayers callback;
        const b2Vec2 origin(ray.origin.x, ray.origin.y);
        const b2Vec2 end = origin + ray.length * b2Vec2(ray.direction.x, ray.direction.y);
        solver->RayCast(&callback, origin, end);
        benchmark::DoNotOptimize(callback.hit);
    });
}
BENCHMARK(BM_ControllerRays_RawBox2D)->Unit(benchmark::kMillisecond);

}  // namespace
