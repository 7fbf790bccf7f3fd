/*
 * Turns the zone's angle into a direction vector, which the gizmo arrow also draws.
 */
#include "combat/environment/GravityZone.h"

#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "foundation/MathHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

// At the default 180 degrees (0, -1) becomes (0, 1), so gravity points up; at 0 it stays straight
// down.
eng::Vector2 GravityZone::GetGravityDirection() const {
    return foundation::MathHelpers::RotateVector2(eng::Vector2(0.0f, -1.0f), GravityDirectionAngle);
}

void GravityZone::OnDrawGizmos() {
    const eng::Vector2 direction = GetGravityDirection();
    foundation::DebugHelpers::DrawGizmoArrow(transform()->position(),
                                             eng::Vector3(direction.x, direction.y, 0.0f) * 3.0f,
                                             eng::Color::green(), 0.2f, 35.0f);
}

}  // namespace combat
