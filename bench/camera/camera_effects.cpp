// Costs of the image effects, the retro camera and the pixel-perfect upscaler on a 640 × 360 image,
// each against a blit of the same image through a one-sample span shader run side by side in the same
// program (alternating batches, so the machine's load falls on both alike; `ratio` is the effect's
// time over the reference's). Targets: a retro-camera frame with the default profile (four pass blits
// and two copies) at most 6×; each single-pass effect at most 2×; the upscaler's pass at most 2.5×;
// `allocs` of a steady frame 0 for the retro camera and the upscaler.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/BlitReference.h"
#include "bench/camera/CameraBench.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CrtEffectProfile.h"
#include "camera/effects/PixelPerfectUpscaler.h"
#include "camera/effects/RetroCamera.h"
#include "camera/effects/ScanlineEffect.h"
#include "camera/effects/ScreenEffect.h"
#include "camera/effects/ScreenNoiseEffect.h"
#include "camera/effects/ThreeTextureImageEffect.h"
#include "camera/effects/TwoTextureImageEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"

namespace {

using namespace eng;

// The screen, the source and the destination all take this size, so an effect and its reference
// fill the same 230,400 pixels. The upscaler benchmark also relies on the height being twice its
// target height.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kFrame = 1.0 / 64.0;

using camera::bench::RenderingEngine;

// Makes a repeatable opaque grey texture: the same size and seed give the same pixels, so runs
// stay comparable without a random generator.
Ref<Texture2D> Noise(int size, int seed) {
    Ref<Texture2D> texture = Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The cast keeps the low eight bits. For x 3, y 2 and seed 1 the sum is 111 + 182 + 13
            // = 306; XOR with 6 gives 308, which is stored as 52.
            const auto v = static_cast<std::uint8_t>((x * 37 + y * 91 + seed * 13) ^ (x * y));
            texture->SetPixel32(x, y, Color32(v, v, v, 255));
        }
    return texture;
}

/// Runs `effect` (one image callback) and the reference blit in alternating batches; `allocs` counts
/// the effect's allocations alone.
void Compare(benchmark::State& state, const std::function<void()>& effect, const Ref<RenderTexture>& source,
             const Ref<RenderTexture>& destination) {
    // Fetched before any timing, so that creating or finding the material is not part of the
    // reference's cost.
    const Ref<Material> reference = bench::OneSampleMaterial();
    for (int i = 0; i < 3; ++i) effect();  // warm the materials, targets and pool
    // The reference gets a warm-up as well; otherwise its first-use work would fall into the first
    // batch and make `ratio` look better than it is.
    Graphics::Blit(source, destination, reference);
    // Each iteration runs the effect four times and then the reference four times, and reports a
    // quarter of the effect's batch as its time. Both sides write the same destination, so they
    // differ in the pass and not in the target.
    camera::bench::SideBySide<4, camera::bench::Reported::PerCall, camera::bench::Counted::MeasuredOnly>(
        state, effect, [&] { Graphics::Blit(source, destination, reference); });
}

/// An effect component on a camera object, called as the camera's image callback would call it.
template <class Effect>
Ref<Effect> MakeEffect(const char* shader, const std::function<void(Effect&)>& configure) {
    // Shader::Find looks the shader up by name, so a RenderingEngine, which registers the camera
    // shaders, must exist before this is called.
    const Ref<GameObject> object = GameObject::Create("Camera");
    // Inactive until the shader and the settings are assigned, so the effect does not start up
    // half configured.
    object->SetActive(false);
    object->AddComponent<Camera>();
    const Ref<Effect> effect = object->AddComponent<Effect>();
    effect->shader = Shader::Find(shader);
    configure(*effect);
    object->SetActive(true);
    return effect;
}

// Arg: 0 screen, 1 two-texture, 2 three-texture, 3 noise, 4 scan lines.
void BM_SinglePassEffect(benchmark::State& state) {
    // Declared first and therefore destroyed last: the references held by the locals below are
    // released before the engine goes and the static state is reset.
    RenderingEngine bench(kWidth, kHeight);
    const Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight, 24);
    const Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    // Held by the base type, so the five effect classes can share the one Step and Compare call
    // after the switch.
    Ref<MonoBehaviour> effect;
    switch (state.range(0)) {
        case 0:
            effect = MakeEffect<camera::ScreenEffect>(camera::names::kScreenEffectShader,
                                                      [](camera::ScreenEffect& e) { e.strength = 0.8f; });
            break;
        case 1:
            effect = MakeEffect<camera::TwoTextureImageEffect>(camera::names::kTwoTextureEffectShader,
                                                               [](camera::TwoTextureImageEffect& e) {
                                                                   // Different sizes and seeds give the two inputs
                                                                   // different content, so the shader does not sample
                                                                   // the same image twice.
                                                                   e.firstTexture = Noise(64, 1);
                                                                   e.patternTexture = Noise(8, 2);
                                                                   e.patternScale = 2.0f;
                                                               });
            break;
        case 2:
            effect = MakeEffect<camera::ThreeTextureImageEffect>(camera::names::kThreeTextureEffectShader,
                                                                 [](camera::ThreeTextureImageEffect& e) {
                                                                     e.extraTexture = Noise(32, 3);
                                                                     e.firstTexture = Noise(64, 1);
                                                                     e.patternTexture = Noise(8, 2);
                                                                     e.patternScale = 2.0f;
                                                                 });
            break;
        case 3:
            effect = MakeEffect<camera::ScreenNoiseEffect>(camera::names::kScreenNoiseEffectShader,
                                                           [](camera::ScreenNoiseEffect& e) {
                                                               e.firstTexture = Noise(64, 1);
                                                               e.secondTexture = Noise(64, 2);
                                                               e.thirdTexture = Noise(64, 3);
                                                               e.fourthTexture = Noise(64, 4);
                                                               e.thirdAmount = 0.05f;
                                                           });
            break;
        // Takes argument 4, the last one registered below; any other value outside 0-3 would land
        // here too.
        default:
            effect = MakeEffect<camera::ScanlineEffect>(camera::names::kScanlineEffectShader,
                                                        [](camera::ScanlineEffect& e) {
                                                            e.lineTexture = Noise(4, 5);
                                                            e.overlayTexture = Noise(64, 6);
                                                            e.secondOverlayTexture = Noise(64, 7);
                                                        });
            break;
    }
    // One full frame before the callback is first called by hand, so the component's start-up work
    // is done and stays out of the measurement.
    bench.engine->Step(kFrame);
    // A plain reference is enough because `effect` keeps the component alive until the function
    // returns. The call through the base reaches the override of whichever effect was chosen.
    MonoBehaviour& callback = *effect;
    Compare(
        state, [&] { callback.OnRenderImage(source, destination); }, source, destination);
}
// The range includes both ends, so this registers five runs. Manual time is required: SideBySide
// reports the effect's share through SetIterationTime, and ordinary timing would add the reference
// batches to it.
BENCHMARK(BM_SinglePassEffect)
    ->ArgName("effect")
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_RetroCameraDefaultProfile(benchmark::State& state) {
    RenderingEngine bench(kWidth, kHeight);
    const Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight, 24);
    const Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    const Ref<GameObject> object = GameObject::Create("Camera");
    object->AddComponent<Camera>();
    const Ref<camera::RetroCamera> retro = object->AddComponent<camera::RetroCamera>();
    // A newly created profile with no field changed, which is what makes this the default-profile
    // case. The object is active from the start here, so the profile has to be assigned before the
    // Step below runs the first frame.
    retro->profile = ScriptableObject::CreateInstance<camera::CrtEffectProfile>();
    bench.engine->Step(kFrame);
    MonoBehaviour& callback = *retro;
    Compare(
        state, [&] { callback.OnRenderImage(source, destination); }, source, destination);
}
// Manual time again, so the reported figure covers the retro camera's callbacks and leaves out the
// blits they are compared with.
BENCHMARK(BM_RetroCameraDefaultProfile)->UseManualTime()->Unit(benchmark::kMillisecond);

// Target height 180 on the 640 × 360 screen: scale 2 through a 320 × 180 pooled target.
void BM_UpscalerPass(benchmark::State& state) {
    RenderingEngine bench(kWidth, kHeight);
    const Ref<RenderTexture> source = bench::PatternedImage(kWidth, kHeight, 24);
    const Ref<RenderTexture> destination = RenderTexture::Create(kWidth, kHeight, 0);
    const Ref<GameObject> object = GameObject::Create("Camera");
    object->SetActive(false);
    // The projection is set before the upscaler is added and while the object is inactive, so the
    // upscaler starts up on a camera that is already orthographic.
    object->AddComponent<Camera>()->SetOrthographic(true);
    const Ref<camera::PixelPerfectUpscaler> upscaler = object->AddComponent<camera::PixelPerfectUpscaler>();
    // 360 / 180 = 2, a whole-number scale. Another height changes the size of the intermediate
    // target, and with it the work that is measured.
    upscaler->targetHeight = 180;
    object->SetActive(true);
    bench.engine->Step(kFrame);
    MonoBehaviour& callback = *upscaler;
    Compare(
        state, [&] { callback.OnRenderImage(source, destination); }, source, destination);
    // Reported beside the time so that a reader can confirm which case ran: 2 is expected for this
    // screen and target height, and another value means the timing belongs to a different scale.
    state.counters["scale"] = upscaler->scale();
}
BENCHMARK(BM_UpscalerPass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
