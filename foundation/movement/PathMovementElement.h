#pragma once

#include "engine/core/Declare.h"
#include "engine/math/Vector3.h"

namespace foundation {

/// How a path is repeated once its last point is reached.
enum class CycleOptions : int {
    BackAndForth = 0,
    Loop = 1,
    OnlyOnce = 2,
};

/// The first direction of travel along a path.
enum class MovementDirection : int {
    Ascending = 0,
    Descending = 1,
};

/// One point of a path.
struct PathMovementElement {
    /// Offset from the mover's starting position.
    eng::Vector3 PathElementPosition;
    /// Seconds to wait once the point is reached (only movers that move their object wait).
    float Delay = 0.0f;
    ENG_RECORD_FIELDS(PathElementPosition, Delay)
};

/// Path movers update before characters and their controllers (which declare higher orders), so a
/// controller standing on a moving platform reads the platform's velocity of this frame. Types deriving
/// from a path mover declare this order again: it is not inherited.
inline constexpr int kPathMoverExecOrder = -50;

}  // namespace foundation
