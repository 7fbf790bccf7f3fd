/*
 * Holds the grid pass's texture, cell rows and strength.
 */
#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// A grid texture over cells of lineCount rows.
class CrtPixelGridSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> gridTexture;
    int lineCount = 224;
    // At 0.75 a black grid texel leaves a quarter of the picture's brightness; at 0 the pass is
    // skipped.
    float strength = 0.75f;
    ENG_RECORD_FIELDS(_enabled, gridTexture, lineCount, strength)

    const char* TypeName() const override { return "CrtPixelGridSettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
