#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace eng {
class Renderer;
}

namespace foundation {

/// Blinks a renderer between two colours to show a hit.
class ImageFlicker : public eng::MonoBehaviour {
    ENG_COMPONENT(ImageFlicker, eng::MonoBehaviour)
public:
    /// The material colour of the renderer's own material instance: flickerColor, then initialColor,
    /// each for flickerSpeed scaled seconds, until flickerDuration has passed; it ends on initialColor.
    /// Nothing without a renderer, for a material without a colour, or for equal colours. The caller
    /// starts it on a component of its own; a renderer destroyed meanwhile ends it without a write.
    static eng::Routine Flicker(eng::Ref<eng::Renderer> renderer, eng::Color initialColor,
                                eng::Color flickerColor, float flickerSpeed, float flickerDuration);
};

}  // namespace foundation
