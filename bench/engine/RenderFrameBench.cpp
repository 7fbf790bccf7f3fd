#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace {

using namespace eng;

// One camera and `count` sprite renderers on a grid from x `left`, by default all far to the right of
// its view.
struct CullScene {
    explicit CullScene(int count, RenderingMode mode, float left = 1000.0f) {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<RenderSystem>(mode);
        Ref<GameObject> eye = GameObject::Create("Camera");
        eye->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        Ref<Texture2D> texture = Texture2D::Create(16, 16);
        Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 16, 16), Vector2(0.5f, 0.5f), 16.0f);
        for (int i = 0; i < count; ++i) {
            Ref<GameObject> go = GameObject::Create("sprite");
            go->transform()->SetPosition(
                Vector3(left + static_cast<float>(i % 100) * 2.0f, static_cast<float>(i / 100) * 2.0f, 0.0f));
            go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
        }
        engine->Step(1.0 / 64.0);  // warm the scratch buffers
    }
    ~CullScene() {
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
    Ref<Camera> camera;
};

// A frame of one camera culling 10,000 renderers away, without drawing: the culling cost per camera.
void BM_RenderCull10kOutsideView(benchmark::State& state) {
    CullScene scene(10000, RenderingMode::CullOnly);
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
}
BENCHMARK(BM_RenderCull10kOutsideView)->Unit(benchmark::kMillisecond);

// A frame that draws nothing must not allocate.
void BM_RenderEmptyFrameAllocations(benchmark::State& state) {
    CullScene scene(100, RenderingMode::Full);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        scene.engine->Step(1.0 / 64.0);
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RenderEmptyFrameAllocations);

// A camera rendered by hand with renderers in view must not allocate once warm.
void BM_CameraRenderByHandAllocations(benchmark::State& state) {
    CullScene scene(100, RenderingMode::Full, -4.0f);
    scene.camera->Render();
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        scene.camera->Render();
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CameraRenderByHandAllocations);

}  // namespace
