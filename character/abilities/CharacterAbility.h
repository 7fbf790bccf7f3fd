#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/PlaySoundOutcome.h"
#include "character/CharacterStates.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "foundation/StateMachine.h"

namespace eng {
class Animator;
class SpriteRenderer;
}  // namespace eng

namespace character {

class Character;
class CharacterGravity;
class CharacterHorizontalMovement;
class Health;
class IInputManager;
class IPlatformerCamera;
class TalonfieldController;

/// Base of every character ability. An ability sits on the character's object and never runs by
/// itself: the character calls its early, main and late passes each frame, once it has initialised.
/// At initialisation the base copies what it works with from the character (input manager, camera,
/// animator, state machines): a later change on the character is seen only after it initialises
/// again. Each early pass reads the primary movement input before the ability's own input handling.
class CharacterAbility : public eng::MonoBehaviour {
    ENG_COMPONENT(CharacterAbility, eng::MonoBehaviour)
public:
    /// Sound groups played when the ability starts, while it is in use, and when it stops.
    std::string AbilityStartSfx;
    std::string AbilityInProgressSfx;
    std::string AbilityStopSfx;
    /// Whether the ability may act; abilities test it before acting.
    bool AbilityPermitted = true;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted)

    /// True once Initialization has run.
    bool AbilityInitialized() const { return _abilityInitialized; }

    /// The ability's editor help text; empty here.
    virtual std::string HelpBoxText();
    void Start() override;
    /// Caches the components and copies the character's references, then registers the animator
    /// parameters when there is an animator.
    virtual void Initialization();
    virtual void InitializeAnimatorParameters() {}
    /// Reads the primary movement (reversed while upside down when the gravity ability says so), then
    /// HandleInput. Without an input manager nothing is read and HandleInput is not called.
    virtual void InternalHandleInput();
    virtual void HandleInput() {}
    virtual void EarlyProcessAbility();
    virtual void ProcessAbility() {}
    virtual void LateProcessAbility() {}
    virtual void UpdateAnimator() {}
    virtual void PermitAbility(bool abilityPermitted);
    /// Called on every enabled ability when the character turns.
    virtual void Flip() {}
    virtual void ResetAbility() {}
    virtual void PlayAbilityStartSfx();
    /// Plays the in-progress group and keeps its outcome.
    virtual void PlayAbilityUsedSfx();
    /// Stops the in-progress voices this ability's transform started or follows, and forgets the outcome.
    virtual void StopAbilityUsedSfx();
    virtual void PlayAbilityStopSfx();
    /// Adds the name to the character's parameter list when the animator has it with that type.
    virtual void RegisterAnimatorParameter(std::string_view parameterName,
                                           eng::AnimatorControllerParameterType parameterType);
    virtual void OnRespawn() {}
    virtual void OnDeath();
    virtual void OnHit() {}
    void OnEnable() override;
    void OnDisable() override;

    using MovementStateMachine = foundation::StateMachine<CharacterStates::MovementStates>;
    using ConditionStateMachine = foundation::StateMachine<CharacterStates::CharacterConditions>;

protected:
    eng::Ref<Character> _character;
    eng::Ref<Health> _health;
    eng::Ref<CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<TalonfieldController> _controller;
    eng::Ref<IInputManager> _inputManager;
    eng::Ref<IPlatformerCamera> _sceneCamera;
    eng::Ref<eng::Animator> _animator;
    std::shared_ptr<CharacterStates> _state;
    eng::Ref<eng::SpriteRenderer> _spriteRenderer;
    std::shared_ptr<MovementStateMachine> _movement;
    std::shared_ptr<ConditionStateMachine> _condition;
    eng::Ref<CharacterGravity> _characterGravity;
    float _verticalInput = 0.0f;
    float _horizontalInput = 0.0f;
    /// The in-progress sound playing for this ability, if any.
    std::optional<audio::PlaySoundOutcome> _abilityInProgressSfx;

    /// Keeps the in-progress sound in step with the ability's use: played when in use and none is
    /// playing, stopped when out of use and one is.
    void InProgressSfxFollows(bool inUse);
    /// Turns the character towards the sign of `direction` beyond the 0.1 dead zone. Refused, returning
    /// false, while the ability is not permitted, the condition is not Normal or the character grips.
    bool FaceSignWhileFree(float direction);
    /// Touching a ceiling in any state but `state` stops the rise: the vertical force becomes 0.
    void StopRiseAtCeilingOutside(CharacterStates::MovementStates state);

private:
    bool _abilityInitialized = false;
    // The health the three hooks were added to, and their tokens.
    eng::Ref<Health> _hookedHealth;
    eng::DelegateToken _respawnToken;
    eng::DelegateToken _deathToken;
    eng::DelegateToken _hitToken;
};

}  // namespace character
