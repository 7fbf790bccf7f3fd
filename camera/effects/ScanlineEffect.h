#pragma once

#include "camera/effects/ImageEffectBase.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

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
