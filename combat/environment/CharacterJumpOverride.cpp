/*
 * Swaps a character's jump settings for this trigger's own while the character is inside. Entry
 * saves the old values in one set of fields before overwriting them, and exit writes those back,
 * so an exit needs the matching entry to have run first.
 */
#include "combat/environment/CharacterJumpOverride.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void CharacterJumpOverride::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto jump = collider->gameObject()->GetComponent<character::CharacterJump>();
    if (jump == nullptr) return;
    _previousJumpHeight = jump->JumpHeight;
    _previousJumpMinimumAirTime = jump->JumpMinimumAirTime;
    _previousNumberOfJumps = jump->NumberOfJumps;
    _previousNumberOfJumpsLeft = jump->NumberOfJumpsLeft();
    _previousJumpRestrictions = jump->JumpRestrictions;
    jump->JumpHeight = JumpHeight;
    jump->JumpMinimumAirTime = JumpMinimumAirTime;
    jump->NumberOfJumps = NumberOfJumps;
    jump->JumpRestrictions = JumpRestrictions;
    if (ResetJumpsLeft) jump->SetNumberOfJumpsLeft(NumberOfJumps);
}

void CharacterJumpOverride::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    const auto jump = collider->gameObject()->GetComponent<character::CharacterJump>();
    if (jump == nullptr) return;
    jump->JumpHeight = _previousJumpHeight;
    jump->JumpMinimumAirTime = _previousJumpMinimumAirTime;
    jump->NumberOfJumps = _previousNumberOfJumps;
    jump->JumpRestrictions = _previousJumpRestrictions;
    // A character with 2 jumps and 1 left gets 2 back here when ResetJumpsLeft is on, and
    // otherwise the 1 it entered with.
    jump->SetNumberOfJumpsLeft(ResetJumpsLeft ? _previousNumberOfJumps : _previousNumberOfJumpsLeft);
}

}  // namespace combat
