#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace eng {
class CanvasGroup;
class Image;
class SpriteRenderer;
class Text;
}  // namespace eng

namespace foundation {

/// Factories of fade routines. The caller starts the routine on a component of its own, and the
/// routine lives and dies with that host. Every fade follows the smooth step from the value read on
/// its first step to the target. A target destroyed during the fade ends the routine without another
/// write and without an error, on the last frame too.
class FadeHelpers {
public:
    /// The group's alpha to `targetAlpha` over `duration` seconds, of unscaled time when `unscaled` is
    /// set (so it runs at time scale 0). Ends with the alpha exactly at the target; a duration of 0
    /// gets there after one frame.
    static eng::Routine FadeCanvasGroup(eng::Ref<eng::CanvasGroup> target, float duration, float targetAlpha,
                                        bool unscaled);
    /// The image's colour to `color` over `duration` scaled seconds: red, green and blue are applied
    /// from the first frame, only the alpha is smoothed. Does not advance at time scale 0.
    static eng::Routine FadeImage(eng::Ref<eng::Image> target, float duration, eng::Color color);
    /// The same for a text's colour.
    static eng::Routine FadeText(eng::Ref<eng::Text> target, float duration, eng::Color color);
    /// The same for the colour of the renderer's own material instance (made on first use), so other
    /// renderers sharing its material are untouched.
    static eng::Routine FadeSprite(eng::Ref<eng::SpriteRenderer> target, float duration, eng::Color color);
};

}  // namespace foundation
