/*
 * Draws the source through the effect's material with an optional texture and an optional tiled
 * pattern. The property setup is a static method that takes its values as arguments, so an effect
 * with its own fields can call it before its own Blit.
 */
#include "camera/effects/TwoTextureImageEffect.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void TwoTextureImageEffect::SetPatternProperties(eng::Material& material, const eng::RenderTexture& source,
                                                 const eng::Ref<eng::Texture2D>& firstTexture,
                                                 const eng::Ref<eng::Texture2D>& patternTexture,
                                                 float patternScale) {
    static const int first = Id(names::kFirstTextureProperty);
    static const int pattern = Id(names::kPatternTextureProperty);
    static const int tilesX = Id(names::kPatternTilesXProperty);
    static const int tilesY = Id(names::kPatternTilesYProperty);
    if (firstTexture != nullptr) material.SetTexture(first, firstTexture);
    if (patternTexture == nullptr) return;  // nothing to tile by
    material.SetTexture(pattern, patternTexture);
    // Tiles = source size / (patternScale * pattern size): a 640 x 480 source with a 64 x 64
    // pattern at scale 2 gives 640 / 128 = 5 across and 480 / 128 = 3.75 down. Float division
    // keeps the part tile; patternScale must not be 0.
    material.SetFloat(tilesX, static_cast<float>(source.width()) /
                                  (patternScale * static_cast<float>(patternTexture->width())));
    material.SetFloat(tilesY, static_cast<float>(source.height()) /
                                  (patternScale * static_cast<float>(patternTexture->height())));
}

void TwoTextureImageEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                          eng::Ref<eng::RenderTexture> destination) {
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    SetPatternProperties(*m, *source, firstTexture, patternTexture, patternScale);
    eng::Graphics::Blit(source, destination, m);
}

}  // namespace camera
