#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Sends a strength and the source image's size; the source is point filtered.
class ScreenEffect : public ImageEffectBase {
    ENG_COMPONENT(ScreenEffect, ImageEffectBase)
public:
    float strength = 1.0f;
    ENG_FIELDS(strength)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
