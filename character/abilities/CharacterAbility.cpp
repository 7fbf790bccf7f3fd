/*
 * Supplies what concrete abilities build on: cached references, a copy of the movement input,
 * sound calls and hooks on the character's health. Start runs Initialization, which fills the
 * references that the other methods use, so the passes rely on it having run. InternalHandleInput
 * stores the input in _horizontalInput and _verticalInput before it calls HandleInput, and derived
 * abilities read those fields in later passes too. Sounds go through AbilitySounds, with
 * _abilityInProgressSfx as the record of a started in-progress group. OnEnable and OnDisable form
 * a pair around the three health delegates.
 */
#include "character/abilities/CharacterAbility.h"

#include "character/Character.h"
#include "character/Health.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/abilities/AbilitySounds.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/anim/Animator.h"
#include "engine/core/DelegateBinding.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

std::string CharacterAbility::HelpBoxText() { return {}; }

void CharacterAbility::Start() { Initialization(); }

void CharacterAbility::Initialization() {
    _character = GetComponent<Character>();
    _controller = GetComponent<TalonfieldController>();
    _characterHorizontalMovement = GetComponent<CharacterHorizontalMovement>();
    _characterGravity = GetComponent<CharacterGravity>();
    _spriteRenderer = GetComponent<eng::SpriteRenderer>();
    _health = GetComponent<Health>();
    // Without a Character these members keep what they held before, null on a first run, and the
    // ability still counts as initialised.
    if (Character* character = _character.Get()) {
        _animator = character->_animator();
        _sceneCamera = character->SceneCamera();
        _inputManager = character->LinkedInputManager();
        _state = character->CharacterState();
        _movement = character->MovementState;
        _condition = character->ConditionState;
    }
    _abilityInitialized = true;
    // Comes after the copying because RegisterAnimatorParameter uses both _animator and
    // _character.
    if (_animator != nullptr) InitializeAnimatorParameters();
}

void CharacterAbility::InternalHandleInput() {
    IInputManager* input = _inputManager.Get();
    if (input == nullptr) return;
    const eng::Vector2 movement = input->PrimaryMovement();
    _verticalInput = movement.y;
    _horizontalInput = movement.x;
    if (CharacterGravity* gravity = _characterGravity.Get();
        gravity != nullptr && gravity->ShouldReverseInput()) {
        // The axes are reversed independently: with only the vertical flag set, an input of (1,
        // -1) is stored as (1, 1).
        if (gravity->ReverseVerticalInputWhenUpsideDown) _verticalInput = -_verticalInput;
        if (gravity->ReverseHorizontalInputWhenUpsideDown) _horizontalInput = -_horizontalInput;
    }
    HandleInput();
}

void CharacterAbility::EarlyProcessAbility() { InternalHandleInput(); }

void CharacterAbility::PermitAbility(bool abilityPermitted) { AbilityPermitted = abilityPermitted; }

void CharacterAbility::PlayAbilityStartSfx() {
    AbilitySounds::PlaySoundAtTransform(AbilityStartSfx, transform());
}

void CharacterAbility::PlayAbilityUsedSfx() {
    _abilityInProgressSfx = AbilitySounds::PlaySoundAtTransform(AbilityInProgressSfx, transform());
}

void CharacterAbility::StopAbilityUsedSfx() {
    AbilitySounds::StopSoundGroupOfTransform(transform(), AbilityInProgressSfx);
    _abilityInProgressSfx.reset();
}

void CharacterAbility::PlayAbilityStopSfx() {
    AbilitySounds::PlaySoundAtTransform(AbilityStopSfx, transform());
}

void CharacterAbility::RegisterAnimatorParameter(std::string_view parameterName,
                                                 eng::AnimatorControllerParameterType parameterType) {
    if (_animator == nullptr) return;
    foundation::AnimatorHelpers::AddAnimatorParameterIfExists(
        _animator, parameterName, static_cast<int>(parameterType), &_character->_animatorParameters());
}

void CharacterAbility::OnDeath() { StopAbilityUsedSfx(); }

void CharacterAbility::InProgressSfxFollows(bool inUse) {
    // An empty group name leaves no outcome, so each call while in use tries again and
    // AbilitySounds returns at once.
    if (inUse && !_abilityInProgressSfx.has_value()) PlayAbilityUsedSfx();
    if (!inUse && _abilityInProgressSfx.has_value()) StopAbilityUsedSfx();
}

bool CharacterAbility::FaceSignWhileFree(float direction) {
    if (!AbilityPermitted || _condition->CurrentState() != CharacterStates::CharacterConditions::Normal ||
        _movement->CurrentState() == CharacterStates::MovementStates::Gripping) {
        return false;
    }
    // The result tells whether turning was allowed, not whether a turn happened: a direction of
    // 0.05 keeps the facing and still returns true.
    constexpr float kDeadZone = 0.1f;
    if (direction > kDeadZone && !_character->IsFacingRight()) _character->Flip();
    if (direction < -kDeadZone && _character->IsFacingRight()) _character->Flip();
    return true;
}

void CharacterAbility::StopRiseAtCeilingOutside(CharacterStates::MovementStates state) {
    if (_controller->State().IsCollidingAbove && _movement->CurrentState() != state)
        _controller->SetVerticalForce(0.0f);
}

void CharacterAbility::OnEnable() {
    // Initialization also fills _health, but it may not have run yet when the component is
    // enabled.
    if (_health == nullptr) _health = GetComponent<Health>();
    Health* health = _health.Get();
    if (health == nullptr) return;
    const eng::Ref<CharacterAbility> self(this);
    _respawnToken = health->OnRevive.Add(eng::Bind(self, &CharacterAbility::OnRespawn));
    _deathToken = health->OnDeath.Add(eng::Bind(self, &CharacterAbility::OnDeath));
    _hitToken = health->OnHit.Add(eng::Bind(self, &CharacterAbility::OnHit));
    _hookedHealth = _health;
}

void CharacterAbility::OnDisable() {
    // The tokens belong to the health they were added to. Initialization can look _health up again
    // in the meantime, so the removal goes through _hookedHealth.
    if (Health* health = _hookedHealth.Get()) {
        health->OnRevive.Remove(_respawnToken);
        health->OnDeath.Remove(_deathToken);
        health->OnHit.Remove(_hitToken);
    }
    _hookedHealth = nullptr;
    _respawnToken = _deathToken = _hitToken = {};
}

}  // namespace character
