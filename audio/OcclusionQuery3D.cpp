#include "audio/OcclusionQuery3D.h"

#include "engine/core/StaticState.h"

namespace audio {

namespace {

struct Switches {
    bool hitTriggers = true;
};

bool& HitTriggers() {
    static eng::StaticState<Switches> switches;
    return switches.get().hitTriggers;
}

}  // namespace

bool OcclusionQuery3D::queriesHitTriggers() { return HitTriggers(); }
void OcclusionQuery3D::SetQueriesHitTriggers(bool value) { HitTriggers() = value; }

bool OcclusionQuery3D::Raycast(const eng::Vector3& origin, const eng::Vector3& direction, float distance,
                               int layerMask, eng::Vector3& point, float& hitDistance) {
    (void)origin;
    (void)direction;
    (void)distance;
    (void)layerMask;
    (void)point;
    (void)hitDistance;
    return false;
}

}  // namespace audio
