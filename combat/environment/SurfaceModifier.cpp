/*
 * Pushes a controller on each stay callback and reports a friction.
 */
#include "combat/environment/SurfaceModifier.h"

#include <cmath>

#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void SurfaceModifier::OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) {
    const auto controller = collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    controller->AddHorizontalForce(AddedForce.x);
    // With gravity negative, y must not be: 1 at gravity -50 adds sqrt(100) = 10, and 0 adds
    // nothing.
    controller->AddVerticalForce(std::sqrt(-2.0f * AddedForce.y * controller->Parameters().Gravity));
}

}  // namespace combat
