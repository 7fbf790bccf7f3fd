#pragma once

#include "character/IGravityPoint.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace combat {

/// An attractor: a character with the gravity ability within its range has its gravity turned
/// towards it. The ability reads it; it has no behaviour of its own.
class GravityPoint : public eng::MonoBehaviour, public character::IGravityPoint {
    ENG_COMPONENT(GravityPoint, eng::MonoBehaviour)
public:
    /// Radius in world units within which the point attracts; 0 never attracts.
    float DistanceOfEffect = 0.0f;
    ENG_FIELDS(DistanceOfEffect)

    eng::Vector3 GravityPointPosition() const override;
    float RangeOfEffect() const override { return DistanceOfEffect; }

protected:
    void OnDrawGizmos() override;
};

}  // namespace combat
