#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

// The single-pass image effects: each writes its settings into its material every rendered frame and
// copies the camera image through it, running every pass of its shader.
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

/// A first texture and a pattern tiled over the source so one pattern texel covers patternScale ×
/// patternScale source pixels; the source is point filtered. Without a pattern no tiling is sent.
class TwoTextureImageEffect : public ImageEffectBase {
    ENG_COMPONENT(TwoTextureImageEffect, ImageEffectBase)
public:
    eng::Ref<eng::Texture2D> firstTexture;
    eng::Ref<eng::Texture2D> patternTexture;
    float patternScale = 1.0f;
    ENG_FIELDS(firstTexture, patternTexture, patternScale)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

/// The two-texture effect with an extra texture.
class ThreeTextureImageEffect : public ImageEffectBase {
    ENG_COMPONENT(ThreeTextureImageEffect, ImageEffectBase)
public:
    eng::Ref<eng::Texture2D> extraTexture;
    eng::Ref<eng::Texture2D> firstTexture;
    eng::Ref<eng::Texture2D> patternTexture;
    float patternScale = 1.0f;
    ENG_FIELDS(extraTexture, firstTexture, patternTexture, patternScale)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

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
    float thirdAmount = 0.0f;
    float fourthAmount = 0.015f;
    ENG_FIELDS(baseAmount, firstTexture, firstAmount, secondTexture, secondAmount, thirdTexture,
               fourthTexture, thirdAmount, fourthAmount)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

/// Scan lines (lineCount of them, or the screen's height) with two overlays.
class ScanlineEffect : public ImageEffectBase {
    ENG_COMPONENT(ScanlineEffect, ImageEffectBase)
public:
    eng::Ref<eng::Texture2D> lineTexture;
    /// Take lineCount from the screen height at every frame (and keep the last one).
    bool useScreenHeight = false;
    int lineCount = 320;
    float lineWeight = 0.75f;
    float lineBrightness = 1.0f;
    eng::Ref<eng::Texture2D> overlayTexture;
    eng::Ref<eng::Texture2D> secondOverlayTexture;
    float overlayMix = 0.5f;
    float overlayWeight = 0.2f;
    ENG_FIELDS(lineTexture, useScreenHeight, lineCount, lineWeight, lineBrightness, overlayTexture,
               secondOverlayTexture, overlayMix, overlayWeight)

    /// Raised when the settings are validated (in editing only; the running game never raises it).
    eng::Delegate<> Changed;

protected:
    void OnValidate() override;
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
