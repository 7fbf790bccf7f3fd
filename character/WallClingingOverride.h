#pragma once

#include "engine/core/MonoBehaviour.h"

namespace character {

/// Placed on a wall to change how characters cling to it: the wall-clinging ability reads it from the
/// wall it touches.
class WallClingingOverride : public eng::MonoBehaviour {
    ENG_COMPONENT(WallClingingOverride, eng::MonoBehaviour)
public:
    /// When false, no character clings to this wall.
    bool CanWallClingToThis = true;
    /// Used instead of the ability's own slow factor on this wall (0: no fall, 1: normal fall).
    float WallClingingSlowFactor = 1.0f;
    ENG_FIELDS(CanWallClingToThis, WallClingingSlowFactor)
};

}  // namespace character
