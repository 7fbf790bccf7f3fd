/*
 * Each OnRenderImage here reads its component's public settings, uploads them to the material and
 * ends in one Blit from source to destination. The settings are sent again on every call, so a
 * changed field shows in the next image without any notification. The two pattern effects share
 * SetPattern, which must run before their Blit because it fills in the texture and tiling that the
 * Blit draws with. The scanline effect can also write to one of its own settings while rendering.
 */
#include "camera/effects/ImageEffects.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Screen.h"
#include "engine/math/Random.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

// Callers keep the result in function-local statics, so each name is looked up once, on the first
// run of that function, and not on every frame.
int Id(const char* name) { return eng::Shader::PropertyToID(name); }

/// The first texture, the pattern and its tiling, shared by the two- and three-texture effects.
void SetPattern(eng::Material& material, const eng::RenderTexture& source,
                const eng::Ref<eng::Texture2D>& firstTexture, const eng::Ref<eng::Texture2D>& patternTexture,
                float patternScale) {
    static const int first = Id(names::kFirstTextureProperty);
    static const int pattern = Id(names::kPatternTextureProperty);
    static const int tilesX = Id(names::kPatternTilesXProperty);
    static const int tilesY = Id(names::kPatternTilesYProperty);
    // With no first texture the property is left alone, and the material keeps whatever it already
    // holds there.
    if (firstTexture != nullptr) material.SetTexture(first, firstTexture);
    if (patternTexture == nullptr) return;  // nothing to tile by
    material.SetTexture(pattern, patternTexture);
    // The tile count across is a float and may be fractional: a 640 pixel wide source with a 16
    // pixel pattern at scale 2 gives 640 / 32 = 20, and a 648 pixel one gives 20.25.
    material.SetFloat(tilesX, static_cast<float>(source.width()) /
                                  (patternScale * static_cast<float>(patternTexture->width())));
    // Worked out apart from the width, so a pattern that isn't square keeps its proportions: 16 x
    // 8 at scale 2 over 640 x 360 gives 20 tiles across and 22.5 down.
    material.SetFloat(tilesY, static_cast<float>(source.height()) /
                                  (patternScale * static_cast<float>(patternTexture->height())));
}

}  // namespace

void ScreenEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                 eng::Ref<eng::RenderTexture> destination) {
    static const int strengthId = Id(names::kEffectStrengthProperty);
    static const int widthId = Id(names::kSourceWidthProperty);
    static const int heightId = Id(names::kSourceHeightProperty);
    // The filter mode belongs to the texture and not to the copy, so it has to be set before the
    // Blit samples source, and it stays set afterwards.
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    m->SetFloat(strengthId, strength);
    // The size comes from the source image, not from the screen, so it stays right when the two
    // differ.
    m->SetFloat(widthId, static_cast<float>(source->width()));
    m->SetFloat(heightId, static_cast<float>(source->height()));
    eng::Graphics::Blit(source, destination, m);
}

void TwoTextureImageEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                          eng::Ref<eng::RenderTexture> destination) {
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    // SetPattern may return early when there is no pattern; the Blit below runs either way.
    SetPattern(*m, *source, firstTexture, patternTexture, patternScale);
    eng::Graphics::Blit(source, destination, m);
}

void ThreeTextureImageEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                            eng::Ref<eng::RenderTexture> destination) {
    static const int extra = Id(names::kExtraTextureProperty);
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    // Skipped when null, in the same way as SetPattern treats the first texture.
    if (extraTexture != nullptr) m->SetTexture(extra, extraTexture);
    SetPattern(*m, *source, firstTexture, patternTexture, patternScale);
    eng::Graphics::Blit(source, destination, m);
}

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
    // Two separate draws, so the horizontal and vertical values are independent; drawing them on
    // each call makes the noise differ from one image to the next.
    m->SetFloat(randomX, eng::Random::Range(0.0f, 1.0f));
    m->SetFloat(randomY, eng::Random::Range(0.0f, 1.0f));
    m->SetFloat(amount2, secondAmount);
    m->SetTexture(texture3, thirdTexture);
    m->SetTexture(texture4, fourthTexture);
    m->SetFloat(amount3, thirdAmount);
    m->SetFloat(amount4, fourthAmount);
    eng::Graphics::Blit(source, destination, m);
}

// Only tells the listeners: the material needs no update here, because OnRenderImage sends the
// settings again anyway.
void ScanlineEffect::OnValidate() { Changed(); }

void ScanlineEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                   eng::Ref<eng::RenderTexture> destination) {
    static const int line = Id(names::kLineTextureProperty);
    static const int halfLines = Id(names::kHalfLinesProperty);
    static const int weight = Id(names::kLineWeightProperty);
    static const int brightness = Id(names::kLineBrightnessProperty);
    static const int overlay = Id(names::kCrtMainTextureProperty);
    static const int secondOverlay = Id(names::kCrtSecondTextureProperty);
    static const int mix = Id(names::kOverlayMixProperty);
    static const int overlayWeightId = Id(names::kCrtFirstWeightProperty);
    const eng::Ref<eng::Material> m = material();
    m->SetTexture(line, lineTexture);
    // Overwrites the public field, so a hand-set count such as 320 is lost, and the last screen
    // height remains when useScreenHeight is turned off again.
    if (useScreenHeight) lineCount = eng::Screen::height();
    // The halving is done in integers before the cast, so an odd count rounds down: 1081 lines
    // send 540, not 540.5.
    m->SetFloat(halfLines, static_cast<float>(lineCount / 2));
    m->SetFloat(weight, lineWeight);
    m->SetFloat(brightness, lineBrightness);
    m->SetTexture(overlay, overlayTexture);
    m->SetTexture(secondOverlay, secondOverlayTexture);
    m->SetFloat(mix, overlayMix);
    m->SetFloat(overlayWeightId, overlayWeight);
    eng::Graphics::Blit(source, destination, m);
}

}  // namespace camera
