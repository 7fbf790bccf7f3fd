/*
 * Holds the settings of the noise pass; they are read again at each draw, so a value changed while
 * the game runs takes effect at the next one.
 */
#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Four noise textures with their amounts, offset by two new random numbers every frame.
class ScreenNoiseEffect : public ImageEffectBase {
    ENG_COMPONENT(ScreenNoiseEffect, ImageEffectBase)
public:
    float baseAmount = 0.0f;
    eng::Ref<eng::Texture2D> firstTexture;
    float firstAmount = 0.015f;
    eng::Ref<eng::Texture2D> secondTexture;
    float secondAmount = 0.1f;
    eng::Ref<eng::Texture2D> thirdTexture;
    eng::Ref<eng::Texture2D> fourthTexture;
    // Belongs to thirdTexture, not to the field above it; at the default 0 the texture is still
    // sent.
    float thirdAmount = 0.0f;
    float fourthAmount = 0.015f;
    ENG_FIELDS(baseAmount, firstTexture, firstAmount, secondTexture, secondAmount, thirdTexture,
               fourthTexture, thirdAmount, fourthAmount)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
