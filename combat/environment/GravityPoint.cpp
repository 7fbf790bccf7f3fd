/*
 * Reports its transform's position as the centre of attraction and draws the range as a green wire
 * sphere in the gizmos.
 */
#include "combat/environment/GravityPoint.h"

#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

namespace combat {

eng::Vector3 GravityPoint::GravityPointPosition() const { return transform()->position(); }

void GravityPoint::OnDrawGizmos() {
    eng::Gizmos::SetColor(eng::Color::green());
    eng::Gizmos::DrawWireSphere(transform()->position(), DistanceOfEffect);
}

}  // namespace combat
