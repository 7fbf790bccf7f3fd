#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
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
        eng::Physics2D::Install(*engine);
        auto tile = [](float x, float y, int layer) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Tile");
            go->SetLayer(layer);
            go->transform()->SetPosition({x, y, 0.0f});
            go->AddComponent<eng::BoxCollider2D>();
        };
        for (int x = 0; x < 2000; ++x) tile(static_cast<float>(x), 0.0f, kPlatforms);
        for (int block = 0; block < 100; ++block) {
            const float x0 = static_cast<float>(block * 20);
            for (int y = 1; y <= 3; ++y) tile(x0 + 19.0f, static_cast<float>(y), kPlatforms);  // wall
            tile(x0 + 10.0f, 1.0f, kPlatforms);                                                // steps
            tile(x0 + 11.0f, 1.0f, kPlatforms);
            tile(x0 + 11.0f, 2.0f, kPlatforms);
            for (int x = 4; x < 8; ++x) tile(x0 + static_cast<float>(x), 3.0f, kOneWay);  // one-way tiles
        }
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

// One ray of the calibration run, for the raw reference.
struct Ray {
    Vector2 origin;
    Vector2 direction;
    float length;
};

// Runs the level with drawing on for a few hundred frames and keeps the rays it cast.
std::vector<Ray> RecordRays(int frames, int warmUp) {
    Level level(true);
    std::vector<Ray> rays;
    for (int f = 0; f < warmUp + frames; ++f) {
        eng::DebugDraw::EndFrame();
        level.Frame();
        if (f < warmUp) continue;
        for (const eng::DebugLine& line : eng::DebugDraw::Lines()) {
            const Vector3 d = line.end - line.start;
            const float length = d.magnitude();
            rays.push_back({Vector2(line.start), Vector2(d / length), length});
        }
    }
    return rays;
}

constexpr int kCalibrationFrames = 300;
constexpr int kWarmUp = 60;

void BM_ControllerFrame_1000(benchmark::State& state) {
    const std::vector<Ray> recorded = RecordRays(kCalibrationFrames, kWarmUp);
    const double raysPerCharacterFrame =
        static_cast<double>(recorded.size()) / (static_cast<double>(kCalibrationFrames) * kCharacters);

    Level level(false);
    for (int f = 0; f < kWarmUp; ++f) level.Frame();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) level.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["rays/character-frame"] = benchmark::Counter(raysPerCharacterFrame);
    // Seconds per character-frame and per ray (shown with an SI prefix, e.g. 2u).
    state.counters["time/character-frame"] =
        benchmark::Counter(kCharacters * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time/ray"] =
        benchmark::Counter(kCharacters * frames * raysPerCharacterFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControllerFrame_1000)->Unit(benchmark::kMillisecond);

// The same rays cast straight through the physics world, for reference.
void BM_RawRaysOfOneControllerFrame(benchmark::State& state) {
    const std::vector<Ray> recorded = RecordRays(kCalibrationFrames, kWarmUp);
    const Level level(false);
    const int mask = (1 << kPlatforms) | (1 << kOneWay);
    const std::size_t perFrame = recorded.size() / kCalibrationFrames;
    std::size_t next = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < perFrame; ++i) {
            const Ray& ray = recorded[next];
            next = next + 1 == recorded.size() ? 0 : next + 1;
            benchmark::DoNotOptimize(eng::Physics2D::Raycast(ray.origin, ray.direction, ray.length, mask));
        }
    }
    state.counters["time/ray"] =
        benchmark::Counter(static_cast<double>(perFrame) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawRaysOfOneControllerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
