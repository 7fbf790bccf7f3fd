/*
 * Draws the image through the effect's material with the line settings and two overlay textures.
 * The field values are sent to the material again at each draw, so a changed field shows at the
 * next one without further calls. Validation only raises Changed and touches no material.
 */
#include "camera/effects/ScanlineEffect.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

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
    if (useScreenHeight) lineCount = eng::Screen::height();
    // Whole-number halving before the cast: 320 lines send 160 and 321 lines send 160 too. The
    // screen height has to be taken first, or the number sent would come from the previous count.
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
