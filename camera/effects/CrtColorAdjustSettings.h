#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Contrast, tone and a colour shift. `scroll` advances by `shift` every frame; the shader receives
/// `shift`.
class CrtColorAdjustSettings : public CrtEffectSettings {
public:
    int lineCount = 224;
    eng::Vector2 shift;
    eng::Vector2 scroll;
    float toneA = 0.0f;
    float contrast = 0.0f;
    float toneB = 0.5f;
    float toneC = -1.0f;
    ENG_RECORD_FIELDS(_enabled, lineCount, shift, scroll, toneA, contrast, toneB, toneC)

    const char* TypeName() const override { return "CrtColorAdjustSettings"; }
    void Update() override;
    void FillDefaultTextures() override {}
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
