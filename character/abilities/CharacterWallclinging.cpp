/*
 * Slows a character's fall while it pushes against a wall. Input handling starts or renews the
 * cling; processing ends it, or tidies up when another ability has already changed the state. The
 * movement state and the controller's slow fall go together, so a path that leaves the state must
 * also clear the slow fall.
 */
#include "character/abilities/CharacterWallclinging.h"

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/WallClingingOverride.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterWallclinging::Initialization() {
    CharacterAbility::Initialization();
    _characterHorizontalMovement = GetComponent<CharacterHorizontalMovement>();
}

void CharacterWallclinging::HandleInput() {
    const float threshold = _inputManager->GetThreshold().x;
    // A push to either side passes here; WallClinging checks whether it matches the touched wall.
    if (_horizontalInput <= -threshold || _horizontalInput >= threshold) WallClinging();
}

void CharacterWallclinging::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    ExitWallClinging();
    WallClingingLastFrame();
}

void CharacterWallclinging::WallClinging() {
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal) return;
    TalonfieldController& controller = *_controller;
    const ControllerState& state = controller.State();
    if (state.IsCollidingBelow || state.ColliderResized) return;
    // With a threshold of 0, a vertical speed of -2 may cling, while 0 or 3 may not.
    if (controller.Speed().y >= ClingSpeedThreshold()) return;
    const float threshold = _inputManager->GetThreshold().x;
    if (!((state.IsCollidingLeft && _horizontalInput <= -threshold) ||
          (state.IsCollidingRight && _horizontalInput >= threshold))) {
        return;
    }
    float factor = WallClingingSlowFactor;
    if (eng::GameObject* wall = controller.CurrentWallCollider().Get()) {
        // An override replaces the ability's factor instead of scaling it: 0.3 on the wall gives
        // 0.3, not 0.6 * 0.3. A wall that forbids clinging returns before the slow fall or the
        // state is touched.
        if (const WallClingingOverride* override = wall->GetComponent<WallClingingOverride>().Get()) {
            if (!override->CanWallClingToThis) return;
            factor = override->WallClingingSlowFactor;
        }
    }
    controller.SlowFall(factor);
    // This point is reached again while the push is held, so the factor is refreshed but the
    // sounds start only on entry. The test has to come before the state change, or it would never
    // pass.
    if (_movement->CurrentState() != Movements::WallClinging) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
    }
    _movement->ChangeState(Movements::WallClinging);
}

void CharacterWallclinging::ExitWallClinging() {
    if (_movement->CurrentState() != Movements::WallClinging) return;
    TalonfieldController& controller = *_controller;
    const bool finishedFalling =
        controller.State().IsCollidingBelow || controller.Speed().y >= ClingSpeedThreshold();
    const bool facingRight = _character->IsFacingRight();
    const eng::Transform& self = *transform();
    const eng::Vector3 right = self.right();
    const eng::Vector3 up = self.up();
    const float halfWidth = controller.BoundsWidth() / 2.0f;
    // The ray starts at the side the character faces, half a width from its position. With the
    // default length of 0.3 it reaches about 0.21 outwards and 0.21 down.
    const eng::Vector3 origin = self.position() + (facingRight ? right : -right) * halfWidth;
    // 45 degrees downwards and outwards; the cast normalises the direction.
    const eng::Vector3 direction = (facingRight ? right : -right) - up;
    const eng::LayerMask mask =
        controller.PlatformMask | controller.OneWayPlatformMask | controller.MovingOneWayPlatformMask;
    const eng::RaycastHit2D hit = foundation::DebugHelpers::RayCast(
        eng::Vector2(origin), eng::Vector2(direction), WallClingingRaycastLength, mask, eng::Color::black(),
        controller.Parameters().DrawRaycastsGizmos);
    const bool wallThere = hit.collider != nullptr;
    const float threshold = _inputManager != nullptr ? _inputManager->GetThreshold().x : 0.0f;
    // The side comes from the facing direction here, not from the collision flags used on entry.
    // Without an input manager the threshold is 0, so the slightest push towards that side counts.
    const bool pushing = facingRight ? _horizontalInput > threshold : _horizontalInput < -threshold;
    // Clinging goes on only while all three hold; losing the wall, the push or the fall is enough
    // to end it.
    if (wallThere && pushing && !finishedFalling) return;

    controller.SlowFall(0.0f);
    OnLeftWall();
    _movement->ChangeState(Movements::Idle);
    StopAbilityUsedSfx();
    PlayAbilityStopSfx();
}

void CharacterWallclinging::WallClingingLastFrame() {
    // This repeats on each pass for as long as WallClinging remains the previous state, so what it
    // does must bear repetition.
    if (_movement->PreviousState() == Movements::WallClinging &&
        _movement->CurrentState() != Movements::WallClinging) {
        _controller->SlowFall(0.0f);
        StopAbilityUsedSfx();
    }
}

void CharacterWallclinging::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kWallClingingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterWallclinging::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kWallClingingParameter,
                                                    _movement->CurrentState() == Movements::WallClinging,
                                                    &_character->_animatorParameters());
}

}  // namespace character
