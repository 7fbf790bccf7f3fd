#pragma once

#include <vector>

#include "camera/MinMaxRangeAttribute.h"
#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector2.h"

namespace camera {

/// One layer of a constant shake: a new random offset within the amplitudes after a random wait.
struct ConstantShakeLayer {
    static constexpr MinMaxRangeAttribute frequencyRange{0.001f, 10.0f};

    /// (minimum, maximum) seconds between two offsets.
    eng::Vector2 frequency{0.1f, 0.3f};
    /// Largest offsets (0-100) on the horizontal, vertical and depth axes.
    float amplitudeHorizontal = 0.0f;
    float amplitudeVertical = 0.0f;
    float amplitudeDepth = 0.0f;
    ENG_RECORD_FIELDS(frequency, amplitudeHorizontal, amplitudeVertical, amplitudeDepth)
};

/// A named endless jitter: the layers' offsets averaged and smoothed. Found by its name().
class ConstantShakePreset : public eng::ScriptableObject {
    ENG_ASSET(ConstantShakePreset, eng::ScriptableObject)
public:
    /// Rate per second at which the offset follows the layers' average; 0 or less follows at once.
    float smoothness = 0.3f;
    std::vector<ConstantShakeLayer> layers;
    ENG_FIELDS(smoothness, layers)
};

}  // namespace camera
