/*
 * Adds one texture of its own to the properties of the two-texture effect, then draws. The
 * pattern's tiling is worked out by TwoTextureImageEffect::SetPatternProperties, so a change there
 * reaches both effects.
 */
#include "camera/effects/ThreeTextureImageEffect.h"

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/TwoTextureImageEffect.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void ThreeTextureImageEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                            eng::Ref<eng::RenderTexture> destination) {
    static const int extra = Id(names::kExtraTextureProperty);
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    // When unset, nothing is sent and the material keeps the texture it had.
    if (extraTexture != nullptr) m->SetTexture(extra, extraTexture);
    TwoTextureImageEffect::SetPatternProperties(*m, *source, firstTexture, patternTexture, patternScale);
    eng::Graphics::Blit(source, destination, m);
}

}  // namespace camera
