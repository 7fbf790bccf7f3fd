/*
 * Moves the grain each frame and draws it over the picture. Update changes only the stored
 * offsets; Render hands them to the material. A skipped Render does not swap, so the next pass
 * reads the same image.
 */
#include "camera/effects/CrtNoiseSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/math/Random.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtNoiseSettings::Update() {
    // The old y becomes x, so one new number a frame moves both axes: (0.2, -0.6) becomes (-0.6,
    // new).
    randomPair.x = randomPair.y;
    randomPair.y = eng::Random::Range(-1.0f, 1.0f);
}

void CrtNoiseSettings::FillDefaultTextures() { FillDefault(grainTexture, names::kCrtGrainTextureProperty); }

void CrtNoiseSettings::Render(const eng::RenderTexture&) {
    // Property ids are looked up once, on the first Render, and kept.
    static const int grain = Id(names::kCrtGrainTextureProperty);
    static const int randomA = Id(names::kCrtRandomAProperty);
    static const int randomB = Id(names::kCrtRandomBProperty);
    static const int scaleX = Id(names::kCrtScaleXProperty);
    static const int scaleY = Id(names::kCrtScaleYProperty);
    static const int strengthId = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || grainTexture == nullptr || strength == 0.0f) return;
    m->SetTexture(grain, grainTexture);
    m->SetFloat(randomA, randomPair.x);
    m->SetFloat(randomB, randomPair.y);
    m->SetFloat(scaleX, scale.x);
    m->SetFloat(scaleY, scale.y);
    m->SetFloat(strengthId, strength);
    BlitAndSwap(m);
}

}  // namespace camera
