#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"

namespace {

using namespace eng;

// One system holding 2,000 live particles (a burst of 2,000 with a long life, gravity on), after a
// frame so the pool is full.
struct ParticleScene {
    ParticleScene() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics2D>();
        engine->Install<ParticleSystems>();
        Ref<GameObject> go = GameObject::Create("fx");
        system = go->AddComponent<ParticleSystem>();
        system->main().maxParticles = 2000;
        system->main().startLifetime = 1.0e6f;
        system->main().gravityModifier = 0.1f;
        system->emission().rateOverTime = 0.0f;
        system->Emit(2000);
        engine->Step(1.0 / 64.0);
    }
    ~ParticleScene() {
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
    Ref<ParticleSystem> system;
};

void Report(benchmark::State& state, const ParticleScene& scene, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["particles"] = scene.system->particleCount();
}

// The particle step alone: what the animation phase runs for particles each frame.
void BM_Particles_Step2000(benchmark::State& state) {
    ParticleScene scene;
    ParticleSystems& particles = *scene.engine->Find<ParticleSystems>();
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) particles.Step();
    Report(state, scene, before);
}
BENCHMARK(BM_Particles_Step2000);

// The engine's whole frame around the same step (the other phases of an otherwise empty engine).
void BM_Particles_Frame2000(benchmark::State& state) {
    ParticleScene scene;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
    Report(state, scene, before);
}
BENCHMARK(BM_Particles_Frame2000);

// The reference: the same position, velocity and lifetime update over arrays.
void BM_Particles_StepReferenceArrays(benchmark::State& state) {
    constexpr int n = 2000;
    std::vector<float> px(n, 0.0f), py(n, 0.0f), vx(n, 5.0f), vy(n, 0.0f), life(n, 1.0e6f);
    const float dt = 1.0f / 64.0f, g = -9.81f * 0.1f;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            life[i] -= dt;
            vy[i] += g * dt;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
        }
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(life.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Particles_StepReferenceArrays);

// ---- drawing: 2,000 quads of 4 x 4 pixels over a 640 x 360 frame ----

constexpr int kQuads = 2000;

// Spread over the frame at fractional pixel positions.
Vector2 PixelSpot(int i) {
    return {static_cast<float>((i * 37) % 632) + 4.25f, static_cast<float>((i * 53) % 352) + 4.5f};
}

// One orthographic camera showing 4 pixels per unit over the 640 x 360 screen, with either one system
// of 2,000 particles of size 1 or 2,000 sprite renderers of a 4 x 4 sprite at 4 pixels per unit.
struct DrawScene {
    explicit DrawScene(bool sprites) {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<RenderSystem>(RenderingMode::Full);
        engine->Install<Physics2D>();
        engine->Install<ParticleSystems>();
        Ref<GameObject> eye = GameObject::Create("Camera");
        eye->transform()->SetPosition(Vector3(80.0f, 45.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(45.0f);
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        if (sprites) {
            Ref<Texture2D> texture = Texture2D::Create(4, 4);
            texture->SetFilterMode(FilterMode::Point);
            texture->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
            texture->Apply();
            Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 4.0f);
            for (int i = 0; i < kQuads; ++i) {
                Ref<GameObject> go = GameObject::Create("sprite");
                const Vector2 at = PixelSpot(i) / 4.0f;
                go->transform()->SetPosition(Vector3(at.x, at.y, 0.0f));
                go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
            }
        } else {
            Ref<GameObject> go = GameObject::Create("fx");
            go->transform()->SetPosition(Vector3(80.0f, 45.0f, 0.0f));
            system = go->AddComponent<ParticleSystem>();
            system->main().maxParticles = kQuads;
            system->main().startLifetime = 1.0e6f;
            system->main().startSpeed = 0.0f;
            system->emission().rateOverTime = 0.0f;
            system->shape().shapeType = ParticleSystemShapeType::Box;
            system->shape().scale = Vector3(156.0f, 86.0f, 0.0f);
            system->Emit(kQuads);
            go->AddComponent<ParticleSystemRenderer>();
        }
        engine->Step(1.0 / 64.0);  // warm the scratch buffers
    }
    ~DrawScene() {
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
    Ref<Camera> camera;
    Ref<ParticleSystem> system;
};

// Pixels unlike the one at the corner: a check that both sides drew alike.
int Covered(const raster::Framebuffer& fb) {
    int covered = 0;
    const Color32 clear = fb.GetPixel(0, 0);
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) covered += fb.GetPixel(x, y) != clear ? 1 : 0;
    }
    return covered;
}

void DrawCamera(benchmark::State& state, bool sprites) {
    DrawScene scene(sprites);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["covered"] = Covered(*RenderSystem::backBuffer());
}

// A frame of one camera drawing the 2,000 particles: clear, cull, sort, geometry and rasterising (and
// the particle step, a few microseconds).
void BM_Particles_Draw2000(benchmark::State& state) { DrawCamera(state, false); }
BENCHMARK(BM_Particles_Draw2000)->Unit(benchmark::kMicrosecond);

// The same frame with 2,000 sprite renderers of 4 x 4 pixels instead.
void BM_Particles_DrawReference2000SpriteRenderers(benchmark::State& state) { DrawCamera(state, true); }
BENCHMARK(BM_Particles_DrawReference2000SpriteRenderers)->Unit(benchmark::kMicrosecond);

// The reference: the rasteriser alone clearing the frame and drawing 2,000 alpha-blended, point-sampled
// 4 x 4 sprites straight from screen-space corners.
void BM_Particles_DrawReference2000RasterSprites(benchmark::State& state) {
    std::vector<std::uint8_t> texels(4 * 4 * 4, 255);
    const raster::ImageView image{
        texels.data(), 4, 4, 4, raster::SampleFilter::Point, raster::SampleWrap::Clamp};
    raster::Framebuffer fb(640, 360);
    raster::Rasterizer raster(fb);
    raster::DrawState draw;
    draw.blend = raster::BlendMode::Alpha;
    draw.texture = &image;
    auto corner = [](float x, float y, float u, float v) {
        raster::Vertex out;
        out.x = x;
        out.y = y;
        out.u = u;
        out.v = v;
        return out;
    };
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        fb.Clear(Color32(0, 0, 0, 255));
        for (int i = 0; i < kQuads; ++i) {
            const Vector2 c = PixelSpot(i);
            raster.DrawQuad(corner(c.x - 2, c.y - 2, 0, 0), corner(c.x + 2, c.y - 2, 1, 0),
                            corner(c.x + 2, c.y + 2, 1, 1), corner(c.x - 2, c.y + 2, 0, 1), draw);
        }
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    state.counters["covered"] = Covered(fb);
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Particles_DrawReference2000RasterSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
