#pragma once

#include "character/ISurfaceModifier.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

/// Gives the ground a friction, read by the controller of a character standing on it, and pushes a
/// controller inside its trigger on every physics step (a treadmill, a trampoline).
class SurfaceModifier : public eng::MonoBehaviour, public character::ISurfaceModifier {
    ENG_COMPONENT(SurfaceModifier, eng::MonoBehaviour)
public:
    /// Between 0.01 and 0.99 a slippery surface (close to 0 is very slippery); above 1 a sticky one.
    float SurfaceFriction = 0.0f;
    /// x is added to the horizontal force; y (0 or more) is the height the vertical push reaches.
    eng::Vector2 AddedForce = eng::Vector2::zero();
    ENG_FIELDS(SurfaceFriction, AddedForce)

    float Friction() const override { return SurfaceFriction; }

protected:
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) override;
};

}  // namespace combat
