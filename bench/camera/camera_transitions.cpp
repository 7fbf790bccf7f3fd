// Costs of the camera's screen effects on a 640 × 360 image, each against a blit of the same image
// through a one-sample span shader run side by side in the same program (alternating batches, so the
// machine's load falls on both alike; `ratio` is the effect's time over the reference's; target: at
// most 1.5×), and the allocations of a steady frame with a transition and the letterbox running and
// of a parallax post-move with eight layers (target: none).
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/AllocCounter.h"
#include "bench/BlitReference.h"
#include "bench/camera/CameraBench.h"
#include "camera/Lensrig2D.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/Letterbox.h"
#include "camera/extensions/Parallax.h"
#include "camera/extensions/TransitionsFX.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"

namespace {

using namespace eng;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// 1/64 is a power of two, so the later cast from double to float loses nothing.
constexpr double kFrame = 1.0 / 64.0;

using camera::bench::RenderingEngine;

// Arg: the transition kind (0-5) half-way, or 6 for the letterbox with bars of 0.1.
Ref<Material> EffectMaterial(int which) {
    // Handled before the name lookup below, which uses the argument as an index into the
    // transition kind names.
    if (which == 6) {
        Ref<Material> m = Material::Create(Shader::Find(camera::names::kLetterboxShader));
        m->SetFloat(camera::names::kLetterboxOpenProperty, 0.9f);
        m->SetFloat(camera::names::kLetterboxAmountProperty, 0.1f);
        m->SetColor(camera::names::kLetterboxColorProperty, Color::black());
        return m;
    }
    Ref<Material> m = Material::Create(Shader::Find(std::string(camera::names::kTransitionShaderPrefix) +
                                                    camera::names::kTransitionKindNames[which]));
    m->SetFloat(camera::names::kStepProperty, 0.5f);
    m->SetColor(camera::names::kBackgroundColorProperty, Color::black());
    m->SetInt(camera::names::kBlindsProperty, 16);
    m->SetFloat(camera::names::kSmoothingProperty, 0.2f);
    if (which == 5) {
        Ref<Texture2D> mask = Texture2D::Create(64, 36);
        // The red channel varies in both directions. 63 * 4 = 252 and 35 * 7 = 245 both fit in
        // eight bits, so their XOR does too and the cast cuts nothing off; at x = 10, y = 3 it
        // gives 40 ^ 21 = 61.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x)
                mask->SetPixel32(x, y, Color32(static_cast<std::uint8_t>((x * 4) ^ (y * 7)), 0, 0, 255));
        m->SetTexture(camera::names::kMaskTextureProperty, mask);
    }
    return m;
}

void BM_EffectOverOneSampleBlit(benchmark::State& state) {
    // Declared first and so destroyed last: the images and materials below release their
    // references while the engine still exists.
    RenderingEngine bench;
    Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight);
    Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    Ref<Material> reference = bench::OneSampleMaterial();
    Ref<Material> effect = EffectMaterial(static_cast<int>(state.range(0)));
    // One untimed blit with each material, so that work done on first use falls outside the
    // comparison.
    Graphics::Blit(source, destination, effect);
    Graphics::Blit(source, destination, reference);
    camera::bench::SideBySide<4>(
        state, [&] { Graphics::Blit(source, destination, effect); },
        [&] { Graphics::Blit(source, destination, reference); });
}
// DenseRange includes both ends, giving seven runs, kind 0 to 6. With manual time the library
// takes the durations the benchmark reports instead of its own clock, so SideBySide has to report
// them.
BENCHMARK(BM_EffectOverOneSampleBlit)
    ->ArgName("kind")
    ->DenseRange(0, 6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A rig camera over a picture, an exit transition that never ends and the letterbox showing bars.
void BM_Frame_TransitionAndLetterbox(benchmark::State& state) {
    RenderingEngine bench;
    Screen::SetSize(kWidth, kHeight);
    Ref<Texture2D> picture = Texture2D::Create(kWidth, kHeight);
    picture->SetFilterMode(FilterMode::Point);
    // The casts keep the low eight bits, so the colours repeat across the picture: x = 300 gives
    // red 44, and y = 100 gives green 300 - 256 = 44.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture->SetPixel32(
                x, y, Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 3), 9, 255));
    // At 36 pixels per unit the 360 rows span 10 units, which is the view height of an
    // orthographic size of 5, so the picture fills the screen.
    GameObject::Create("Backdrop")
        ->AddComponent<SpriteRenderer>()
        ->SetSprite(Sprite::Create(picture, Rect(0.0f, 0.0f, kWidth, kHeight), Vector2(0.5f, 0.5f), 36.0f));
    const Ref<GameObject> object = GameObject::Create("Rig");
    // Kept inactive while it is assembled, so the components wake with their settings already in
    // place.
    object->SetActive(false);
    object->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    const Ref<Camera> c = object->AddComponent<Camera>();
    c->SetOrthographic(true);
    c->SetOrthographicSize(5.0f);
    c->SetClearFlags(CameraClearFlags::SolidColor);
    object->AddComponent<camera::Lensrig2D>();
    const Ref<camera::TransitionsFX> fx = object->AddComponent<camera::TransitionsFX>();
    fx->transitionKindExit = camera::TransitionKind::Blinds;
    // In seconds: at 1/64 s a frame this is 64 million frames, far more than a run steps through.
    fx->durationExit = 1.0e6f;
    fx->startSceneOnEnterState = false;
    const Ref<camera::Letterbox> letterbox = object->AddComponent<camera::Letterbox>();
    letterbox->amount = 0.1f;
    letterbox->color = Color::black();
    object->SetActive(true);
    // The components get a first frame before the exit transition is started on them.
    bench.engine->Step(kFrame);
    fx->TransitionExit();
    for (int i = 0; i < 3; ++i) bench.engine->Step(kFrame);  // warm the pool and scratch buffers
    // Read after the warm-up steps, so that setup and first-use allocations stay out of the
    // per-frame figure.
    const std::size_t before = bench::AllocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        bench.engine->Step(kFrame);
        ++frames;
    }
    // An average over the run: one stray allocation in 200 frames shows as 0.005, not as zero.
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    // Shows how far the transition had got when the loop ended.
    state.counters["step"] = fx->Step();
}
BENCHMARK(BM_Frame_TransitionAndLetterbox)->Unit(benchmark::kMillisecond);

// Calls PostMove directly instead of stepping the engine, so the loop times the parallax work and
// the one transform write that precedes it.
void BM_ParallaxPostMove_EightLayers(benchmark::State& state) {
    // Clears what earlier benchmarks left in static state. The inner block then destroys the
    // engine and the object references before the second reset at the end.
    ResetStaticState();
    {
        Engine engine;
        const Ref<GameObject> object = GameObject::Create("Rig");
        object->SetActive(false);
        object->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
        const Ref<Camera> main = object->AddComponent<Camera>();
        main->SetOrthographic(true);
        main->SetOrthographicSize(5.0f);
        object->AddComponent<camera::Lensrig2D>()->UpdateMode = 2;
        const Ref<camera::Parallax> parallax = object->AddComponent<camera::Parallax>();
        // Speeds run from 0.1 to 0.8, so the layers all differ, and each has a camera on an object
        // of its own.
        for (int i = 0; i < 8; ++i) {
            camera::ParallaxLayerSettings layer;
            layer.parallaxCamera = GameObject::Create("Layer")->AddComponent<Camera>();
            layer.parallaxCamera->SetOrthographic(true);
            layer.speed = 0.1f * static_cast<float>(i + 1);
            parallax->parallaxLayers.push_back(layer);
        }
        // Activated once the layer list is full, so the component wakes with all eight layers
        // present.
        object->SetActive(true);
        engine.Step(kFrame);
        float x = 0.0f;
        // An uncounted first call, so that anything it sets up is not charged to the loop.
        parallax->PostMove(static_cast<float>(kFrame));
        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) {
            // Moves the rig by 0.01 before each call, so that PostMove has a fresh displacement to
            // work from and does not see a camera at rest.
            object->transform()->SetPosition({x += 0.01f, 0.0f, -10.0f});
            parallax->PostMove(static_cast<float>(kFrame));
        }
        // A total for the whole run, not divided by iterations, so even a single allocation shows
        // as 1.
        state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
    }
    ResetStaticState();
}
BENCHMARK(BM_ParallaxPostMove_EightLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
