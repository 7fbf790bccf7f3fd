#pragma once

#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector3.h"

namespace camera {

/// A named regular shake: the settings of Shake::StartShake. Found by its name().
class ShakePreset : public eng::ScriptableObject {
    ENG_ASSET(ShakePreset, eng::ScriptableObject)
public:
    /// Largest offset on the horizontal (x) and vertical (y) axes, in world units; z is unused.
    eng::Vector3 strength{10.0f, 10.0f, 0.0f};
    /// Seconds (0.02-3).
    float duration = 0.5f;
    /// Number of direction changes (1-100).
    int vibrato = 10;
    /// How far each new direction may deviate (0-1).
    float randomness = 0.1f;
    /// Smoothing time in seconds (0-0.5) of the applied offset and rotation.
    float smoothness = 0.1f;
    bool useRandomInitialAngle = true;
    /// Start direction in degrees (0-360) when useRandomInitialAngle is off; 0 is along the horizontal.
    float initialAngle = 0.0f;
    /// Largest rotation, as Euler angles in degrees.
    eng::Vector3 rotation;
    bool ignoreTimeScale = false;
    ENG_FIELDS(strength, duration, vibrato, randomness, smoothness, useRandomInitialAngle, initialAngle,
               rotation, ignoreTimeScale)
};

}  // namespace camera
