#pragma once

namespace foundation {

/// One entry of the time manager's stack: a time scale held for Duration unscaled seconds (forever when
/// Infinite), reached at once or by interpolation at LerpSpeed.
struct TimeScaleProperties {
    float TimeScale = 0.0f;
    float Duration = 0.0f;  // remaining
    bool Lerp = false;
    float LerpSpeed = 0.0f;
    bool Infinite = false;
};

}  // namespace foundation
