#pragma once

#include "engine/math/Vector3.h"

namespace character {

/// The scene camera a character keeps for its abilities: the game flow's camera controller on the main
/// camera's object implements it.
class IPlatformerCamera {
public:
    virtual ~IPlatformerCamera() = default;
    /// Shifts the view up by the camera's manual look distance.
    virtual void LookUp() = 0;
    /// Shifts the view down by the same distance.
    virtual void LookDown() = 0;
    /// Removes the look shift.
    virtual void ResetLookUpDown() = 0;
    /// x intensity, y duration in seconds, z decay (duration lost per second).
    virtual void Shake(eng::Vector3 shakeParameters) = 0;
};

}  // namespace character
