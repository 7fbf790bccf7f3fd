#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// A first texture and a pattern tiled over the source so one pattern texel covers patternScale ×
/// patternScale source pixels; the source is point filtered. Without a pattern no tiling is sent.
class TwoTextureImageEffect : public ImageEffectBase {
    ENG_COMPONENT(TwoTextureImageEffect, ImageEffectBase)
public:
    eng::Ref<eng::Texture2D> firstTexture;
    eng::Ref<eng::Texture2D> patternTexture;
    float patternScale = 1.0f;
    ENG_FIELDS(firstTexture, patternTexture, patternScale)

    /// Sets the first texture and the pattern when set, and the pattern's tiling over `source` when
    /// there is a pattern; shared with the three-texture effect.
    static void SetPatternProperties(eng::Material& material, const eng::RenderTexture& source,
                                     const eng::Ref<eng::Texture2D>& firstTexture,
                                     const eng::Ref<eng::Texture2D>& patternTexture, float patternScale);

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
