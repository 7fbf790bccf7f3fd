#include "game/components/GameWallAbilities.h"

#include <cmath>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/WallClingingOverride.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "foundation/debug/DebugHelpers.h"

namespace game {

namespace {
using Movements = character::CharacterStates::MovementStates;
using Conditions = character::CharacterStates::CharacterConditions;
}  // namespace

void GameWallClinging::Initialization() {
    CharacterWallclinging::Initialization();
    characterJump = GetComponent<character::CharacterJump>();
}

void GameWallClinging::WallClinging() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal) return;
    character::TalonfieldController& controller = *_controller;
    const character::ControllerState& state = controller.State();
    if (state.IsCollidingBelow || state.ColliderResized) return;
    if (controller.Speed().y >= clingSpeedThreshold) return;
    const float threshold = _inputManager->GetThreshold().x;
    if (!((state.IsCollidingLeft && _horizontalInput <= -threshold) ||
          (state.IsCollidingRight && _horizontalInput >= threshold))) {
        return;
    }
    float factor = WallClingingSlowFactor;
    if (eng::GameObject* wall = controller.CurrentWallCollider().Get()) {
        if (const character::WallClingingOverride* override =
                wall->GetComponent<character::WallClingingOverride>().Get()) {
            if (!override->CanWallClingToThis) return;
            factor = override->WallClingingSlowFactor;
        }
    }
    controller.SlowFall(factor);
    if (_movement->CurrentState() != Movements::WallClinging) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
    }
    _movement->ChangeState(Movements::WallClinging);
}

void GameWallClinging::ExitWallClinging() {
    if (_movement->CurrentState() != Movements::WallClinging) return;
    character::TalonfieldController& controller = *_controller;
    const bool forceExit = controller.State().IsCollidingBelow || controller.Speed().y >= clingSpeedThreshold;
    const bool facingRight = _character->IsFacingRight();
    const eng::Transform& self = *transform();
    const eng::Vector3 right = self.right();
    const eng::Vector3 up = self.up();
    const eng::Vector3 side = facingRight ? right : -right;
    const eng::Vector3 origin = self.position() + side * (controller.BoundsWidth() / 2.0f);
    const eng::LayerMask mask =
        controller.PlatformMask | controller.OneWayPlatformMask | controller.MovingOneWayPlatformMask;
    const eng::RaycastHit2D hit = foundation::DebugHelpers::RayCast(
        eng::Vector2(origin), eng::Vector2(side - up), WallClingingRaycastLength, mask, eng::Color::black(),
        controller.Parameters().DrawRaycastsGizmos);
    const float threshold = _inputManager != nullptr ? _inputManager->GetThreshold().x : 0.0f;
    const bool pushing = facingRight ? _horizontalInput > threshold : _horizontalInput < -threshold;
    if (hit.collider != nullptr && pushing && !forceExit) return;

    controller.SlowFall(0.0f);
    if (character::CharacterJump* jump = characterJump.Get()) jump->ResetNumberOfJumps();
    _movement->ChangeState(Movements::Idle);
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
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
    const float y = std::sqrt(2.0f * WallJumpForce.y * std::abs(controller.Parameters().Gravity));
    controller.AddForce({direction * WallJumpForce.x, y});
    _wallJumpHappenedThisFrame = true;
}

}  // namespace game
