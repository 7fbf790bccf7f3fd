/*
 * Ties wall clinging to the jump count and launches the character off a wall. Clinging looks up
 * the jump ability after its base class has initialised and resets that ability's jumps when the
 * wall is left. The wall jump acts only from the clinging state, then pushes the character up and
 * away from the wall.
 */
#include "game/components/GameWallAbilities.h"

#include <cmath>

#include "character/Character.h"
#include "character/TalonfieldController.h"

namespace game {

namespace {
using Movements = character::CharacterStates::MovementStates;
using Conditions = character::CharacterStates::CharacterConditions;
}  // namespace

void GameWallClinging::Initialization() {
    CharacterWallclinging::Initialization();
    characterJump = GetComponent<character::CharacterJump>();
}

void GameWallClinging::OnLeftWall() {
    if (character::CharacterJump* jump = characterJump.Get()) jump->ResetNumberOfJumps();
}

void GameWallJump::Walljump() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal) return;
    character::TalonfieldController& controller = *_controller;
    if (controller.State().IsGrounded() || _movement->CurrentState() != Movements::WallClinging) return;
    _movement->ChangeState(Movements::WallJumping);
    // Without a jump ability there is no count to spend, no jump to record and no start sound.
    if (character::CharacterJump* jump = _characterJump.Get()) {
        if (spendsJump) jump->SetNumberOfJumpsLeft(jump->NumberOfJumpsLeft() - 1);
        jump->MarkJumpStart();
        PlayAbilityStartSfx();
    }
    _condition->ChangeState(Conditions::Normal);
    controller.GravityActive(true);
    controller.SlowFall(0.0f);
    const float direction = controller.State().IsCollidingRight ? -1.0f : 1.0f;
    // WallJumpForce.y acts as a height: sqrt(2 * height * gravity) is the speed that just reaches
    // it, so height 2 under gravity -25 gives sqrt(100) = 10.
    const float y = std::sqrt(2.0f * WallJumpForce.y * std::abs(controller.Parameters().Gravity));
    controller.AddForce({direction * WallJumpForce.x, y});
    _wallJumpHappenedThisFrame = true;
}

}  // namespace game
