#pragma once

#include "camera/effects/CrtColorAdjustSettings.h"
#include "camera/effects/CrtNoiseSettings.h"
#include "camera/effects/CrtPixelGridSettings.h"
#include "camera/effects/CrtScanlineSettings.h"
#include "camera/effects/CrtTextureOverlaySettings.h"
#include "camera/effects/CrtTextureSettings.h"
#include "camera/effects/CrtTwoTextureSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"

namespace camera {

/// The seven passes of the retro camera's look, owned by this data asset. Their default textures are
/// taken from their shaders when the asset is created.
class CrtEffectProfile : public eng::ScriptableObject {
    ENG_ASSET(CrtEffectProfile, eng::ScriptableObject)
public:
    CrtEffectProfile() = default;

    CrtNoiseSettings& Noise() { return noise; }
    CrtScanlineSettings& Scanlines() { return scanlines; }
    CrtTwoTextureSettings& TwoTexture() { return twoTexture; }
    CrtColorAdjustSettings& ColorAdjust() { return colorAdjust; }
    CrtTextureSettings& Texture() { return texture; }
    CrtPixelGridSettings& PixelGrid() { return pixelGrid; }
    CrtTextureOverlaySettings& TextureOverlay() { return textureOverlay; }

    /// FillDefaultTextures on every pass, in field order.
    void RefreshDefaults();

    void OnEnable() override { RefreshDefaults(); }
    void OnDestroy() override;

private:
    CrtNoiseSettings noise;
    CrtScanlineSettings scanlines;
    CrtTwoTextureSettings twoTexture;
    CrtColorAdjustSettings colorAdjust;
    CrtTextureSettings texture;
    CrtPixelGridSettings pixelGrid;
    CrtTextureOverlaySettings textureOverlay;

public:
    ENG_FIELDS(noise, scanlines, twoTexture, colorAdjust, texture, pixelGrid, textureOverlay)
};

}  // namespace camera
