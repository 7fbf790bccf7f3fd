/*
 * Measures full-frame image passes at 640 × 360, first as bare blits between render textures, then
 * as whole engine frames with an effect on the camera. The blit and lookup benchmarks need only a
 * running engine, while the frame benchmarks add a camera and a picture that fills its view.
 * Warm-up frames run before the timed loops of the frame benchmarks, so first-use work stays out
 * of the figures. The plain frame is the baseline to subtract from the chain and grading frames.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BlitReference.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/services/grading/GradingEffect.h"

namespace {

using namespace eng;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Owns the engine for one benchmark. Static state is reset before the engine is made and again
// after it is gone, so one benchmark's leftovers do not reach the next.
struct BenchEngine {
    BenchEngine() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<RenderSystem>(RenderingMode::Full);
    }
    ~BenchEngine() {
        // Members are destroyed only after this body, so without the explicit reset the static
        // state would be cleared while the engine still existed.
        engine.reset();
        ResetStaticState();
    }
    std::unique_ptr<Engine> engine;
};

void BM_BlitCopy640x360(benchmark::State& state) {
    BenchEngine bench;
    Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight);
    Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    for (auto _ : state) Graphics::Blit(source, destination);
}
BENCHMARK(BM_BlitCopy640x360)->Unit(benchmark::kMillisecond);

// Arg 1: the pass has a span program; 0: the per-pixel program alone.
void BM_BlitOneBilinearSample640x360(benchmark::State& state) {
    BenchEngine bench;
    Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight);
    Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    // The argument picks the material's variant, so both runs do the same blit and differ only in
    // how the pass is executed.
    Ref<Material> material = bench::OneSampleMaterial(state.range(0) != 0);
    for (auto _ : state) Graphics::Blit(source, destination, material);
}
BENCHMARK(BM_BlitOneBilinearSample640x360)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The built-in blit shader resampling a half-size source.
void BM_BlitScaled320x180To640x360(benchmark::State& state) {
    BenchEngine bench;
    Ref<RenderTexture> source = RenderTexture::Create(kWidth / 2, kHeight / 2, 0);
    Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    for (auto _ : state) Graphics::Blit(source, destination);
}
BENCHMARK(BM_BlitScaled320x180To640x360)->Unit(benchmark::kMillisecond);

// Seven one-sample passes between two ping-pong targets, as a CRT-style look does.
class PingPongLook : public MonoBehaviour {
    ENG_COMPONENT(PingPongLook, MonoBehaviour)
public:
    Ref<Material> material;

protected:
    void OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override {
        // Both temporaries take the source's size, so the passes between them do not rescale.
        Ref<RenderTexture> a = RenderTexture::GetTemporary(source->width(), source->height());
        Ref<RenderTexture> b = RenderTexture::GetTemporary(source->width(), source->height());
        Graphics::Blit(source, a);
        for (int i = 0; i < 7; ++i) {
            Graphics::Blit(a, b, material);
            // After the swap `a` holds the newest result and `b` is free to be overwritten, so a
            // pass does not read the target it writes. With the copies in and out, a frame makes 1
            // + 7 + 1 = 9 blits.
            std::swap(a, b);
        }
        Graphics::Blit(a, destination);
        // Seven swaps leave the two handles exchanged, which does not matter here because both are
        // released.
        RenderTexture::ReleaseTemporary(a);
        RenderTexture::ReleaseTemporary(b);
    }
};

// A camera filled by one point-filtered sprite of varied colours, so per-pixel work sees real data.
struct CameraScene : BenchEngine {
    // The base struct is constructed first, so the engine already exists when the screen size is
    // set and the objects are created.
    CameraScene() {
        Screen::SetSize(kWidth, kHeight);
        camera = GameObject::Create("Camera");
        camera->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        Ref<Camera> c = camera->AddComponent<Camera>();
        c->SetOrthographic(true);
        c->SetClearFlags(CameraClearFlags::SolidColor);
        Ref<Texture2D> picture = Texture2D::Create(kWidth, kHeight);
        picture->SetFilterMode(FilterMode::Point);
        // The casts keep the low 8 bits, so the channels wrap instead of saturating: x = 300 gives
        // red 44, and y = 100 gives green 300 - 256 = 44.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                picture->SetPixel32(x, y,
                                    Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 3),
                                            static_cast<std::uint8_t>(x ^ y), 255));
        }
        // Orthographic size 5 shows 10 units over 360 pixels.
        Ref<GameObject> backdrop = GameObject::Create("Backdrop");
        // At 36 pixels per unit the picture is 360 / 36 = 10 units high and 640 / 36 ≈ 17.8 wide,
        // the same shape as the view, so one texel covers one screen pixel.
        backdrop->AddComponent<SpriteRenderer>()->SetSprite(
            Sprite::Create(picture, Rect(0.0f, 0.0f, kWidth, kHeight), Vector2(0.5f, 0.5f), 36.0f));
    }
    // Being a member of the derived struct, this reference is released before the base destructor
    // ends the engine.
    Ref<GameObject> camera;
};

void BM_CrtStyleChainFrame640x360(benchmark::State& state) {
    CameraScene scene;
    // The material is assigned before the first frame, since the passes in OnRenderImage use it.
    scene.camera->AddComponent<PingPongLook>()->material = bench::OneSampleMaterial(true);
    for (int i = 0; i < 3; ++i) scene.engine->Step(1.0 / 64.0);  // warm the pool and scratch buffers
    // Read after the warm-up, so the counter covers the timed frames alone.
    const std::size_t before = bench::AllocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        scene.engine->Step(1.0 / 64.0);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_CrtStyleChainFrame640x360)->Unit(benchmark::kMillisecond);

// A 32-step lookup strip (1024 x 32) whose cells hold their own coordinates.
Ref<Texture2D> StepLookup() {
    // Red is the column within a cell, green the row and blue the cell number, each times 8. Texel
    // (70, 5) lies in cell 2 at column 6 and stores (48, 40, 16). The top step is 31 * 8 = 248, so
    // this is not an exact identity table.
    Ref<Texture2D> lut = Texture2D::Create(1024, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 1024; ++x)
            lut->SetPixel32(x, y,
                            Color32(static_cast<std::uint8_t>((x % 32) * 8), static_cast<std::uint8_t>(y * 8),
                                    static_cast<std::uint8_t>((x / 32) * 8), 255));
    }
    return lut;
}

// A camera frame whose one effect is the grading in the middle of a blend between two lookups; compare
// with BM_PlainCameraFrame640x360 for the cost of the pass itself.
void BM_GradingFrame640x360(benchmark::State& state) {
    CameraScene scene;
    Ref<GradingEffect> grading = scene.camera->AddComponent<GradingEffect>();
    Ref<Texture2D> lut = StepLookup();
    // A zero-length blend followed by a frame puts the first lookup in place. The second call then
    // starts a blend so long beside the 1/64 steps that it is still under way in the timed frames.
    grading->BlendTo(lut, 0.0f);
    scene.engine->Step(1.0 / 64.0);
    grading->BlendTo(lut, 1.0e6f);
    for (int i = 0; i < 2; ++i) scene.engine->Step(1.0 / 64.0);
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
}
BENCHMARK(BM_GradingFrame640x360)->Unit(benchmark::kMillisecond);

// The grading lookup alone over the bench picture's colours (640 × 360 texels, mid-blend), without
// the frame around it: the per-pixel cost of GradeRow.
void BM_GradeRows640x360(benchmark::State& state) {
    BenchEngine bench;
    // The effect sits on an object without a camera, because GradeRow is called directly below and
    // the engine steps only serve to advance the blend.
    Ref<GameObject> object = GameObject::Create("Grading");
    Ref<GradingEffect> grading = object->AddComponent<GradingEffect>();
    Ref<Texture2D> lut = StepLookup();
    grading->BlendTo(lut, 0.0f);
    bench.engine->Step(1.0 / 64.0);
    grading->BlendTo(lut, 1.0e6f);
    bench.engine->Step(1.0 / 64.0);
    // Filled with the same colour formula as the picture in CameraScene, so the lookups see the
    // same spread of colours as in the grading frame.
    std::vector<Color32> texels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            texels[static_cast<std::size_t>(y * kWidth + x)] =
                Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 3),
                        static_cast<std::uint8_t>(x ^ y), 255);
    }
    std::vector<Color> out(256);
    for (auto _ : state) {
        // 640 * 360 = 230,400 texels are exactly 900 runs of 256, so the last run ends at the end
        // of the vector. A picture size that is not a multiple of 256 would make it read past the
        // end.
        for (std::size_t i = 0; i < texels.size(); i += 256) grading->GradeRow(&texels[i], 256, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GradeRows640x360)->Unit(benchmark::kMillisecond);

// The same scene without effects: subtract from the chain and grading frames for their own cost.
void BM_PlainCameraFrame640x360(benchmark::State& state) {
    CameraScene scene;
    scene.engine->Step(1.0 / 64.0);
    for (auto _ : state) scene.engine->Step(1.0 / 64.0);
}
BENCHMARK(BM_PlainCameraFrame640x360)->Unit(benchmark::kMillisecond);

}  // namespace
