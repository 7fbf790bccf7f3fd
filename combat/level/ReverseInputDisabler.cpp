/*
 * Clears ReverseHorizontalInputWhenUpsideDown on an entering object that has a CharacterGravity.
 * The setting stays off after the object leaves, as there is no exit handler to restore it.
 */
#include "combat/level/ReverseInputDisabler.h"

#include "character/abilities/CharacterGravity.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void ReverseInputDisabler::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto gravity = collider->gameObject()->GetComponent<character::CharacterGravity>();
    if (gravity != nullptr) gravity->ReverseHorizontalInputWhenUpsideDown = false;
}

}  // namespace combat
