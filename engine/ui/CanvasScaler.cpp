/*
 * Works out how many screen pixels one canvas unit takes and hands that to the canvas on the same
 * object. Handle reads the canvas's pixel size, passes it through ComputeScale and stores the
 * result; ComputeScale itself changes nothing.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace eng {

float CanvasScaler::ComputeScale(const Vector2& pixelSize) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Written as negated tests so that NaN falls back to 1 as well as zero and negative
            // sizes.
            if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
            const float ratioX = pixelSize.x / referenceResolution.x;
            const float ratioY = pixelSize.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::Expand:
                    return std::min(ratioX, ratioY);
                case ScreenMatchMode::Shrink:
                    return std::max(ratioX, ratioY);
                case ScreenMatchMode::MatchWidthOrHeight:
                    break;
            }
            // Blending logarithms makes doubling and halving cancel: ratios 2 and 0.5 at match 0.5
            // give 2^0 = 1, where a plain average would give 1.25.
            const float logWidth = std::log2(ratioX);
            const float logHeight = std::log2(ratioY);
            return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
        }
        case ScaleMode::ConstantPhysicalSize: {
            const float dpi = Screen::dpi() > 0.0f ? Screen::dpi() : fallbackScreenDPI;
            float perInch = 72.0f;
            switch (physicalUnit) {
                case Unit::Centimeters:
                    perInch = 2.54f;
                    break;
                case Unit::Millimeters:
                    perInch = 25.4f;
                    break;
                case Unit::Inches:
                    perInch = 1.0f;
                    break;
                case Unit::Points:
                    perInch = 72.0f;
                    break;
                case Unit::Picas:
                    perInch = 6.0f;
                    break;
            }
            // At 96 dpi, points give 96 / 72 = 1.33 pixels per unit and inches give 96.
            return dpi / perInch;
        }
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    Ref<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
    const Rect pixels = canvas->pixelRect();
    const float scale = ComputeScale(pixels.size());
    // A zero, negative or NaN scale leaves the canvas at its last factor; the reference pixels per
    // unit are still applied.
    if (scale > 0.0f && scale != canvas->scaleFactor()) canvas->SetScaleFactor(scale);
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

}  // namespace eng
