/*
 * Holds the textures and the pattern scale of one image pass; the class derives from
 * ImageEffectBase, not from the two-texture effect, and borrows only that effect's static helper.
 */
#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// The two-texture effect with an extra texture.
class ThreeTextureImageEffect : public ImageEffectBase {
    ENG_COMPONENT(ThreeTextureImageEffect, ImageEffectBase)
public:
    eng::Ref<eng::Texture2D> extraTexture;
    eng::Ref<eng::Texture2D> firstTexture;
    eng::Ref<eng::Texture2D> patternTexture;
    // Divides the number of tiles, so it must not be 0; 2 halves the tiles on both axes.
    float patternScale = 1.0f;
    ENG_FIELDS(extraTexture, firstTexture, patternTexture, patternScale)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
