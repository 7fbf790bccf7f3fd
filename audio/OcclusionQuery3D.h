#pragma once

#include "engine/math/Vector3.h"

namespace audio {

/// The 3D ray cast the occlusion of 3D physics mode uses, over the engine's 3D world; the hit-triggers
/// switch is the engine's global one (guard a change with eng::ScopedQuerySettings3D).
class OcclusionQuery3D {
public:
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// The nearest hit within `distance` (its point and distance), or false.
    static bool Raycast(const eng::Vector3& origin, const eng::Vector3& direction, float distance,
                        int layerMask, eng::Vector3& point, float& hitDistance);
};

}  // namespace audio
