/*
 * Turns horizontal input into a force on the controller and keeps the ground states in step with
 * it. Input reaches _horizontalMovement through HandleInput or SetHorizontalMove, and
 * ProcessAbility then does all the work in one ordered pass: walking sound, landing, dead zone and
 * facing, state changes, force. The steps depend on that order, since each reads the state the one
 * before may have changed. Initialization also serves as the revive handler, which OnEnable hooks
 * to the character's health and OnDisable unhooks.
 */
#include "character/abilities/CharacterHorizontalMovement.h"

#include <cmath>

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/services/CharacterServices.h"
#include "character/services/UpgradeValues.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/DelegateBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Instantiate.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

}  // namespace

void CharacterHorizontalMovement::Initialization() {
    CharacterAbility::Initialization();
    _movementSpeed = WalkSpeed;
    _movementSpeedMultiplier = 1.0f;
    // As this also runs on revive, a speed, multiplier or movement ban left over from before the
    // death is dropped here.
    _movementForbidden = false;
}

void CharacterHorizontalMovement::HandleInput() { _horizontalMovement = _horizontalInput; }

void CharacterHorizontalMovement::SetHorizontalMove(float value) { _horizontalMovement = value; }

void CharacterHorizontalMovement::ProcessAbility() { HandleHorizontalMovement(); }

void CharacterHorizontalMovement::HandleHorizontalMovement() {
    MovementStateMachine& movement = *_movement;
    // The walking sound starts once per walk and stops when the walk ends. It is asked for once even
    // when the sound system gives no outcome (no sound manager, no such group), not again every frame.
    if (movement.CurrentState() == Movements::Walking) {
        // The first test covers a sound that is playing, the second a request that gave no sound
        // back. Without the flag the latter would be repeated on each pass of the walk.
        if (!_abilityInProgressSfx.has_value() && !_walkingSfxRequested) PlayWalkingSfx();
    } else {
        if (_abilityInProgressSfx.has_value()) StopAbilityUsedSfx();
        _walkingSfxRequested = false;
    }

    // This exit comes after the sound block, so a walking sound still stops when the character can
    // no longer act. Landing, facing and force are all skipped, and the controller keeps the force
    // it last had.
    if (!AbilityPermitted || _condition->CurrentState() != Conditions::Normal ||
        movement.CurrentState() == Movements::Gripping) {
        return;
    }

    // Landing comes before the state changes: it sets Idle, so with the stick held the character
    // goes on to Walking in the same pass.
    HandleLanding();

    if (_movementForbidden) {
        _horizontalMovement = 0.0f;
        _normalizedHorizontalSpeed = 0.0f;
    } else if (_horizontalMovement > kDeadZone) {
        // The input is not rescaled after the dead zone: 0.5 stays 0.5 and gives half speed, while
        // 0.1 gives none.
        _normalizedHorizontalSpeed = _horizontalMovement;
        if (!_character->IsFacingRight()) _character->Flip();
    } else if (_horizontalMovement < -kDeadZone) {
        _normalizedHorizontalSpeed = _horizontalMovement;
        if (_character->IsFacingRight()) _character->Flip();
    } else {
        _normalizedHorizontalSpeed = 0.0f;
    }

    TalonfieldController& controller = *_controller;
    const bool grounded = controller.State().IsGrounded();
    if (grounded && _normalizedHorizontalSpeed != 0.0f &&
        (movement.CurrentState() == Movements::Idle || movement.CurrentState() == Movements::Dangling)) {
        movement.ChangeState(Movements::Walking);
        PlayAbilityStartSfx();
        // Requesting the sound here also sets the flag, so the block at the top does not ask again
        // on the next pass.
        PlayWalkingSfx();
    }
    if (movement.CurrentState() == Movements::Walking && _normalizedHorizontalSpeed == 0.0f) {
        movement.ChangeState(Movements::Idle);
        PlayAbilityStopSfx();
    }
    // Checked last, so a character that lets go of the stick while leaving a ledge passes from
    // Walking through Idle to Falling in one pass.
    if (!grounded &&
        (movement.CurrentState() == Movements::Walking || movement.CurrentState() == Movements::Idle)) {
        movement.ChangeState(Movements::Falling);
    }

    const ControllerParameters& parameters = controller.Parameters();
    const float acceleration =
        grounded ? parameters.SpeedAccelerationOnGround : parameters.SpeedAccelerationInAir;
    // With input 0.5, a movement speed of 6 and the other factors at 1, the target is 3 units per
    // second.
    const float target = _normalizedHorizontalSpeed * _movementSpeed * parameters.SpeedFactor *
                         _movementSpeedMultiplier * UpgradeValues::MovementSpeedMultiplier();
    // Moves from the current speed towards the target by a share of the gap. From 0 to a target of
    // 6, with acceleration 20 and a frame of 0.02 s, the share is 0.4 and the force 2.4.
    float force = eng::Mathf::Lerp(controller.Speed().x, target, acceleration * eng::Time::deltaTime());
    // Stored before friction as well, so an override of HandleFriction can read the unmodified
    // force from the field.
    _horizontalMovementForce = force;
    force = HandleFriction(force);
    _horizontalMovementForce = force;
    controller.SetHorizontalForce(force);
}

// A friction of 2 turns a force of 6 into 3. A friction of 0.1 with a 0.02 s frame gives a share
// of 0.02, so a character at speed 5 with a force of 0 slides on at 4.9. Exactly 1, 0 or a
// negative value leaves the force unchanged.
float CharacterHorizontalMovement::HandleFriction(float force) {
    const float friction = _controller->Friction();
    if (friction > 1.0f) force /= friction;
    if (friction > 0.0f && friction < 1.0f) {
        force = eng::Mathf::Lerp(_controller->Speed().x, force, eng::Time::deltaTime() * friction * 10.0f);
    }
    return force;
}

void CharacterHorizontalMovement::HandleLanding() {
    TalonfieldController& controller = *_controller;
    if (!controller.State().JustGotGrounded) return;
    _movement->ChangeState(controller.State().ColliderResized ? Movements::Crouching : Movements::Idle);
    controller.SlowFall(0.0f);
    if (LandingEffect != nullptr) {
        eng::Instantiate(LandingEffect, controller.BoundsBottom(), transform()->rotation());
    }
    PlayLandingSfx();
}

void CharacterHorizontalMovement::PlayLandingSfx() {
    if (LandingSfx == nullptr) return;
    if (ISfxPlayer* player = CharacterServices::SfxPlayer().Get()) {
        player->PlaySound(LandingSfx, transform()->position(), false);
    }
}

void CharacterHorizontalMovement::PlayWalkingSfx() {
    _walkingSfxRequested = true;
    PlayAbilityUsedSfx();
}

void CharacterHorizontalMovement::ResetHorizontalSpeed() { _movementSpeed = WalkSpeed; }

void CharacterHorizontalMovement::OnRevive() { Initialization(); }

void CharacterHorizontalMovement::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kSpeedParameter, eng::AnimatorControllerParameterType::Float);
    RegisterAnimatorParameter(kWalkingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterHorizontalMovement::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    // The animator gets the size of the input after the dead zone, not the speed in units, so left
    // and right look the same and running does not raise it.
    foundation::AnimatorHelpers::UpdateAnimatorFloat(_animator, kSpeedParameter,
                                                     std::abs(_normalizedHorizontalSpeed), parameters);
    foundation::AnimatorHelpers::UpdateAnimatorBool(
        _animator, kWalkingParameter, _movement->CurrentState() == Movements::Walking, parameters);
}

void CharacterHorizontalMovement::OnEnable() {
    CharacterAbility::OnEnable();
    Health* health = _health.Get();
    if (health == nullptr) return;
    _reviveToken = health->OnRevive.Add(
        eng::Bind(eng::Ref<CharacterHorizontalMovement>(this), &CharacterHorizontalMovement::OnRevive));
    // Remembers which health holds the token, so OnDisable removes the handler from that one even
    // if _health has been changed since.
    _reviveHookedHealth = _health;
}

void CharacterHorizontalMovement::OnDisable() {
    CharacterAbility::OnDisable();
    if (Health* health = _reviveHookedHealth.Get()) health->OnRevive.Remove(_reviveToken);
    _reviveHookedHealth = nullptr;
    _reviveToken = {};
}

}  // namespace character
