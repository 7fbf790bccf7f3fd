/*
 * Holds the settings of the interference and band textures, which share one pass.
 */
#pragma once

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// An interference texture scrolled at random and a band texture.
class CrtTwoTextureSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> interferenceTexture;
    // The shader adds (red - 0.5) × this, so 0.1 shifts a channel by at most 0.05.
    float firstAmount = 0.1f;
    float verticalScale = 1.0f;
    // Constant row offset of the band texture, so the band stays still while the interference
    // jumps.
    float fixedRandom = 0.0f;
    eng::Ref<eng::Texture2D> bandTexture;
    // A full-red band texel multiplies the picture by 1 - 0.35 = 0.65.
    float bandAmount = 0.35f;
    eng::Vector2 randomPair;
    ENG_RECORD_FIELDS(_enabled, interferenceTexture, firstAmount, verticalScale, fixedRandom, bandTexture,
                      bandAmount, randomPair)

    const char* TypeName() const override { return "CrtTwoTextureSettings"; }
    void Update() override;
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

}  // namespace camera
