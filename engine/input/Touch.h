#pragma once

#include "engine/math/Vector2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in one frame.
struct Touch {
    /// The smallest non-negative id not in use when the finger went down, kept for its life.
    int fingerId = 0;
    /// Back-buffer pixels, origin bottom-left.
    Vector2 position;
    /// The position change since the previous frame.
    Vector2 deltaPosition;
    /// Unscaled seconds since the previous report of this finger (0 in the frame it began).
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace eng
