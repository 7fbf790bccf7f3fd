/*
 * Adds rolling interference and darkening bands in one blit. Update draws a new offset each frame,
 * and Render sends it with the textures and amounts. Either texture alone is enough to run the
 * pass.
 */
#include "camera/effects/CrtTwoTextureSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/math/Random.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtTwoTextureSettings::Update() {
    // Only x reaches the shader, where it shifts the interference rows; Render sends fixedRandom
    // as the second offset.
    randomPair.x = eng::Random::Range(0.0f, 1.0f);
    randomPair.y = 0.0f;
}

void CrtTwoTextureSettings::FillDefaultTextures() {
    FillDefault(interferenceTexture, names::kCrtInterferenceTextureProperty);
    FillDefault(bandTexture, names::kCrtBandTextureProperty);
}

void CrtTwoTextureSettings::Render(const eng::RenderTexture&) {
    static const int interference = Id(names::kCrtInterferenceTextureProperty);
    static const int randomA = Id(names::kCrtRandomAProperty);
    static const int randomB = Id(names::kCrtRandomBProperty);
    static const int scaleY = Id(names::kCrtScaleYProperty);
    static const int first = Id(names::kCrtFirstAmountProperty);
    static const int band = Id(names::kCrtBandTextureProperty);
    static const int bandAmountId = Id(names::kCrtBandAmountProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled) return;
    // One texture with a nonzero amount suffices, because the shader reads a missing one
    // neutrally: grey 0.5 adds nothing and a black band keeps full brightness.
    if (!((interferenceTexture != nullptr && firstAmount != 0.0f) ||
          (bandTexture != nullptr && bandAmount != 0.0f)))
        return;
    m->SetTexture(interference, interferenceTexture);
    m->SetFloat(randomA, randomPair.x);
    m->SetFloat(randomB, fixedRandom);
    m->SetFloat(scaleY, verticalScale);
    m->SetFloat(first, firstAmount);
    m->SetTexture(band, bandTexture);
    m->SetFloat(bandAmountId, bandAmount);
    BlitAndSwap(m);
}

}  // namespace camera
