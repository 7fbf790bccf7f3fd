/*
 * Turns two stored axis values into horizontal and vertical forces while a flight is on.
 * HandleInput or the setters fill the axes, StartFlight and StopFlight switch gravity and the
 * movement state, and ProcessAbility applies the forces each frame. A flight is recorded twice, in
 * the movement state and in _flying: when the flag is set but the state is no longer Flying,
 * something else has taken over, and ProcessAbility calls StopFlight to bring gravity back.
 */
#include "character/abilities/CharacterFly.h"

#include <cmath>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/DelegateBinding.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterFly::Initialization() {
    CharacterAbility::Initialization();
    _movementSpeedMultiplier = 1.0f;
    if (AlwaysFlying) StartFlight();
}

void CharacterFly::HandleInput() {
    // The axes are copied before the AlwaysFlying return, so a character that ignores the button
    // can still be steered. Each run overwrites what the setters stored.
    _horizontalMovement = _horizontalInput;
    _verticalMovement = _verticalInput;
    if (AlwaysFlying) return;
    const ButtonStates button = _inputManager->FlyButtonState();
    if (button == ButtonStates::ButtonDown) StartFlight();
    if (button == ButtonStates::ButtonUp) StopFlight();
}

void CharacterFly::StartFlight() {
    if (!AbilityPermitted || _movement == nullptr) return;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Dashing || state == Movements::Gripping) return;
    if (_condition->CurrentState() != Conditions::Normal) return;
    // A start during a flight does not play the sounds again, but it still puts the multiplier
    // back to 1.
    if (state != Movements::Flying) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
        _flying = true;
    }
    _movement->ChangeState(Movements::Flying);
    _movementSpeedMultiplier = 1.0f;
    _controller->GravityActive(false);
}

void CharacterFly::StopFlight() {
    if (_movement == nullptr) return;
    const bool inFlight = _movement->CurrentState() == Movements::Flying;
    // Releasing the button after a refused start arrives here too; without this return it would
    // switch gravity on and restore an older state under another ability.
    if (!inFlight && !_flying) return;
    if (inFlight) {
        StopAbilityUsedSfx();
        PlayAbilityStopSfx();
    }
    _controller->GravityActive(true);
    _flying = false;
    _movement->RestorePreviousState();
}

void CharacterFly::ProcessAbility() {
    if (AlwaysFlying) {
        if (_movement->CurrentState() != Movements::Flying) _movement->ChangeState(Movements::Flying);
        _flying = true;
    }
    HandleMovement();
    if (_movement->CurrentState() != Movements::Flying && _flying) StopFlight();
    StopRiseAtCeilingOutside(Movements::Flying);
}

void CharacterFly::HandleMovement() {
    InProgressSfxFollows(_movement->CurrentState() == Movements::Flying);
    // FaceSignWhileFree stands first so that it runs even when no flight is on; the forces need
    // both conditions.
    if (!FaceSignWhileFree(_horizontalMovement) || !_flying) return;
    // The axes are scaled separately: 6 x 1 x 1 with both inputs at 1 gives 6 on each axis, about
    // 8.5 along the diagonal.
    const float speed = FlySpeed * _controller->Parameters().SpeedFactor * _movementSpeedMultiplier;
    _controller->SetHorizontalForce(_horizontalMovement * speed);
    _controller->SetVerticalForce(_verticalMovement * speed);
}

void CharacterFly::OnRevive() { Initialization(); }

void CharacterFly::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kFlyingParameter, eng::AnimatorControllerParameterType::Bool);
    RegisterAnimatorParameter(kFlySpeedParameter, eng::AnimatorControllerParameterType::Float);
}

void CharacterFly::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    foundation::AnimatorHelpers::UpdateAnimatorBool(
        _animator, kFlyingParameter, _movement->CurrentState() == Movements::Flying, parameters);
    foundation::AnimatorHelpers::UpdateAnimatorFloat(_animator, kFlySpeedParameter,
                                                     _controller->Speed().magnitude(), parameters);
}

void CharacterFly::OnEnable() {
    CharacterAbility::OnEnable();
    Health* health = _health.Get();
    if (health == nullptr) return;
    _reviveToken = health->OnRevive.Add(eng::Bind(eng::Ref<CharacterFly>(this), &CharacterFly::OnRevive));
    // Remembered so that OnDisable removes the handler from the Health it was added to, even if
    // _health has changed since.
    _reviveHookedHealth = _health;
}

void CharacterFly::OnDisable() {
    CharacterAbility::OnDisable();
    if (Health* health = _reviveHookedHealth.Get()) health->OnRevive.Remove(_reviveToken);
    _reviveHookedHealth = nullptr;
    _reviveToken = {};
}

}  // namespace character
