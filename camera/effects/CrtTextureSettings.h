#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// A texture mixed over the picture (first shader pass only).
class CrtTextureSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> texture;
    float amount = 0.2f;
    ENG_RECORD_FIELDS(_enabled, texture, amount)

    const char* TypeName() const override { return "CrtTextureSettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
