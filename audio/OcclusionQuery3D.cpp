/*
 * Forwards the occlusion ray cast and the hit-triggers switch directly to the engine's 3D physics,
 * holding no state of its own; on a miss the caller's point and distance keep their earlier
 * values.
 */
#include "audio/OcclusionQuery3D.h"

#include "engine/physics3d/Physics.h"

namespace audio {

bool OcclusionQuery3D::queriesHitTriggers() { return eng::Physics::queriesHitTriggers(); }
void OcclusionQuery3D::SetQueriesHitTriggers(bool value) { eng::Physics::SetQueriesHitTriggers(value); }

bool OcclusionQuery3D::Raycast(const eng::Vector3& origin, const eng::Vector3& direction, float distance,
                               int layerMask, eng::Vector3& point, float& hitDistance) {
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(origin, direction, hit, distance, layerMask)) return false;
    point = hit.point;
    hitDistance = hit.distance;
    return true;
}

}  // namespace audio
