/*
 * Sends four textures, five amounts and two fresh random numbers to the effect's material, then
 * draws the source through it. Nothing is kept between frames but the property ids, which are
 * looked up at the first call and shared by all instances of the class.
 */
#include "camera/effects/ScreenNoiseEffect.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/math/Random.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void ScreenNoiseEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                      eng::Ref<eng::RenderTexture> destination) {
    static const int amount = Id(names::kCrtDoubledToneProperty);
    static const int texture1 = Id(names::kNoiseTexture1Property);
    static const int amount1 = Id(names::kNoiseAmount1Property);
    static const int texture2 = Id(names::kNoiseTexture2Property);
    static const int randomX = Id(names::kRandomXProperty);
    static const int randomY = Id(names::kRandomYProperty);
    static const int amount2 = Id(names::kNoiseAmount2Property);
    static const int texture3 = Id(names::kCrtInterferenceTextureProperty);
    static const int texture4 = Id(names::kNoiseTexture4Property);
    static const int amount3 = Id(names::kNoiseAmount3Property);
    static const int amount4 = Id(names::kNoiseAmount4Property);
    const eng::Ref<eng::Material> m = material();
    m->SetFloat(amount, baseAmount);
    m->SetTexture(texture1, firstTexture);
    m->SetFloat(amount1, firstAmount);
    m->SetTexture(texture2, secondTexture);
    // Two separate draws, so x and y vary independently; one shared number would move the offset
    // along a diagonal only. Both are drawn whatever the amounts are, so even at amount 0 each
    // call uses up two numbers of eng::Random.
    m->SetFloat(randomX, eng::Random::Range(0.0f, 1.0f));
    m->SetFloat(randomY, eng::Random::Range(0.0f, 1.0f));
    m->SetFloat(amount2, secondAmount);
    m->SetTexture(texture3, thirdTexture);
    m->SetTexture(texture4, fourthTexture);
    m->SetFloat(amount3, thirdAmount);
    m->SetFloat(amount4, fourthAmount);
    eng::Graphics::Blit(source, destination, m);
}

}  // namespace camera
