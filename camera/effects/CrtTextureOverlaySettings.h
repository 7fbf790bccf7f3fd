#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Two textures laid over the picture (first shader pass only); the second one can be a live camera
/// picture.
class CrtTextureOverlaySettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> mainTexture;
    eng::Ref<eng::Texture2D> secondTexture;
    float firstWeight = 0.15f;
    float secondWeight = 0.15f;
    ENG_RECORD_FIELDS(_enabled, mainTexture, secondTexture, firstWeight, secondWeight)

    const char* TypeName() const override { return "CrtTextureOverlaySettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
