#pragma once

#include "engine/core/Declare.h"
#include "engine/math/Color.h"

namespace eng {

/// The colours of a colour-tint transition, one per state, times `colorMultiplier`; a change fades over
/// `fadeDuration` seconds of unscaled time (at once when 0).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = {0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor = {0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor = {0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor = {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    ENG_RECORD_FIELDS(normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                      colorMultiplier, fadeDuration)

    static ColorBlock defaultColorBlock() { return {}; }
};

}  // namespace eng
