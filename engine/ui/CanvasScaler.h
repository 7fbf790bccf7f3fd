#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"

namespace eng {

/// Sets the scale factor of the root canvas on its object, at every layout pass (so a screen change
/// reaches the canvas by the next one).
class CanvasScaler : public MonoBehaviour {
    ENG_COMPONENT(CanvasScaler, MonoBehaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// Constant pixel size: the scale itself.
    float scaleFactor = 1.0f;
    /// Scale with screen size: scale = 2^lerp(log2(W / refW), log2(H / refH), match); Expand takes the
    /// smaller ratio, Shrink the larger.
    Vector2 referenceResolution = {800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    /// Constant physical size: scale = screen dpi (or the fallback when it is unknown) ÷ the unit's count
    /// per inch (2.54 cm, 25.4 mm, 1 in, 72 pt, 6 pc).
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    float referencePixelsPerUnit = 100.0f;
    ENG_FIELDS(uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight,
               physicalUnit, fallbackScreenDPI, defaultSpriteDPI, referencePixelsPerUnit)

    /// The scale for a canvas of `pixelSize`.
    float ComputeScale(const Vector2& pixelSize) const;
    /// Applies the scale to the canvas on this object (the layout pass calls it).
    void Handle();
};

}  // namespace eng
