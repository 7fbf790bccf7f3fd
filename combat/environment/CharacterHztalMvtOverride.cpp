/*
 * Lends a character another walking speed between its entry into the trigger and its exit;
 * colliders without a horizontal movement are ignored.
 */
#include "combat/environment/CharacterHztalMvtOverride.h"

#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void CharacterHztalMvtOverride::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto movement = collider->gameObject()->GetComponent<character::CharacterHorizontalMovement>();
    if (movement == nullptr) return;
    // Must be saved before the overwrite, or the exit would hand back HorizontalSpeed, 8 instead
    // of 5 for example.
    _previousMovementSpeed = movement->MovementSpeed();
    movement->SetMovementSpeed(HorizontalSpeed);
}

void CharacterHztalMvtOverride::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    const auto movement = collider->gameObject()->GetComponent<character::CharacterHorizontalMovement>();
    if (movement != nullptr) movement->SetMovementSpeed(_previousMovementSpeed);
}

}  // namespace combat
