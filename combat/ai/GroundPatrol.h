#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class BoxCollider2D;
class Transform;
}  // namespace eng

namespace character {
class Character;
class TalonfieldController;
}  // namespace character

namespace combat {

/// The ground patrol shared by the brain's patrol action and the classic walker: the wall and hole tests
/// and the revival reset, on the state each keeps.
class GroundPatrol {
public:
    /// Moving left while colliding left, or right while colliding right.
    static bool FacesWall(const character::TalonfieldController& controller, eng::Vector2 direction);
    /// Casts down from just beyond the front edge on the controller's platform layers; true when nothing
    /// is below there. Makes no cast (false) while the controller is airborne.
    static bool FindsHole(const eng::Transform& transform, const character::TalonfieldController& controller,
                          const eng::Ref<eng::BoxCollider2D>& box, eng::Vector2 direction,
                          eng::Vector3 holeDetectionOffset, float holeDetectionRaycastLength);
    /// (1, 0) facing right, else (-1, 0).
    static eng::Vector2 FacingDirection(const character::Character& character);
    /// Whether the character's condition stops its walking (dead or frozen).
    static bool Stopped(const character::Character& character);
    /// Back at the start position (z 0) with the initial scale.
    static void ResetOnRevive(eng::Transform& transform, eng::Vector2 startPosition,
                              eng::Vector3 initialScale);
    /// Whether the controller draws its debug rays; the AI draws its own casts with it.
    static bool DrawsRays(const eng::Ref<character::TalonfieldController>& controller);
};

}  // namespace combat
