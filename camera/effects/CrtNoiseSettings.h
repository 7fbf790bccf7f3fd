/*
 * Holds the grain pass's tunable values and its current offsets.
 */
#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Film grain moved by a random pair.
class CrtNoiseSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> grainTexture;
    // The shader adds (grain - 0.5) × strength, so 0.25 shifts a channel by at most 0.125; 0 skips
    // the pass.
    float strength = 0.25f;
    eng::Vector2 scale{1.0f, 1.0f};
    // x offsets the grain's columns and y its rows.
    eng::Vector2 randomPair;
    ENG_RECORD_FIELDS(_enabled, grainTexture, strength, scale, randomPair)

    const char* TypeName() const override { return "CrtNoiseSettings"; }
    void Update() override;
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
