#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"
#include "foundation/StateMachine.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace eng {
class SpriteRenderer;
}  // namespace eng

namespace character {
class Character;
class CharacterGravity;
class CharacterHorizontalMovement;
class TalonfieldController;
}  // namespace character

namespace combat {

class CharacterHandleWeapon;
class ComboWeapon;
class WeaponAim;
class WeaponAmmo;

/// Base of every weapon a character can hold. The owner's weapon-handling ability equips it and hands it
/// the shoot, stop and reload input; each late update the weapon runs one step of its use cycle (start,
/// optional delay, use, wait between uses, stop, and the reload cycle). It counts a magazine, stands at
/// the owner's weapon attachment, flips with the owner, changes the owner's walking while in use, drives
/// its animators and plays its sounds and feedback. What one use does is left to WeaponUse.
class Weapon : public eng::MonoBehaviour {
    ENG_COMPONENT(Weapon, eng::MonoBehaviour)
public:
    enum class TriggerModes : std::int32_t {
        /// One use per press.
        SemiAuto = 0,
        /// Keeps using while the input stays pressed.
        Auto = 1,
    };

    enum class WeaponStates : std::int32_t {
        Idle = 0,
        Start = 1,
        DelayBeforeUse = 2,
        Use = 3,
        DelayBetweenUses = 4,
        Stop = 5,
        ReloadNeeded = 6,
        ReloadStart = 7,
        Reload = 8,
        ReloadStop = 9,
        Interrupted = 10,
    };

    // Use.
    TriggerModes TriggerMode = TriggerModes::Auto;
    /// Seconds between the start request and the first use.
    float DelayBeforeUse = 0.0f;
    /// Releasing the input during the delay before use stops the weapon.
    bool DelayBeforeUseReleaseInterruption = true;
    /// Seconds after each use, times the upgrades' time-between-uses multiplier.
    float TimeBetweenUses = 1.0f;
    /// Releasing the input during the wait between uses stops the weapon.
    bool TimeBetweenUsesReleaseInterruption = true;
    // Magazine.
    bool MagazineBased = false;
    int MagazineSize = 30;
    /// An empty magazine starts a reload instead of refusing the use.
    bool AutoReload = false;
    /// Seconds of the reload, times the upgrades' reload-time multiplier.
    float ReloadTime = 2.0f;
    int AmmoConsumedPerShot = 1;
    /// Destroy the weapon when its ammunition runs out (see WeaponDestruction).
    bool AutoDestroyWhenEmpty = false;
    float AutoDestroyWhenEmptyDelay = 1.0f;
    /// Rounds in the magazine.
    int CurrentAmmoLoaded = 0;
    // Position.
    /// Offset from the owner's weapon attachment.
    eng::Vector3 WeaponAttachmentOffset = eng::Vector3::zero();
    /// Flip the weapon's model when the owner turns.
    bool FlipWeaponOnCharacterFlip = true;
    /// Multiplied into the local scale to flip a weapon without a sprite renderer.
    eng::Vector3 FlipValue{-1.0f, 1.0f, 1.0f};
    // Hands position.
    eng::Ref<eng::Transform> LeftHandHandle;
    eng::Ref<eng::Transform> RightHandHandle;
    // Effects.
    /// Played on every use, stopped at initialisation.
    std::vector<eng::Ref<eng::ParticleSystem>> ParticleEffects;
    // Movement.
    /// While not in use, force the owner's speed multiplier to IdleMovementMultiplier.
    bool ApplyIdleMovementMultiplier = false;
    float IdleMovementMultiplier = 0.0f;
    /// While in use, set the owner's speed multiplier to MovementMultiplier.
    bool ModifyMovementWhileInUse = false;
    float MovementMultiplier = 0.0f;
    /// While in use, stop the owner and forbid horizontal movement.
    bool PreventHorizontalMovementWhileInUse = false;
    // Animation.
    /// The weapon's own animators.
    std::vector<eng::Ref<eng::Animator>> Animators;
    // Animation parameter names; each is set only where its animator has it with the right type.
    std::string IdleAnimationParameter;
    std::string StartAnimationParameter;
    std::string DelayBeforeUseAnimationParameter;
    std::string SingleUseAnimationParameter;
    std::string UseAnimationParameter;
    std::string DelayBetweenUsesAnimationParameter;
    std::string StopAnimationParameter;
    std::string ReloadStartAnimationParameter;
    std::string ReloadAnimationParameter;
    std::string ReloadStopAnimationParameter;
    std::string WeaponAngleAnimationParameter;
    std::string WeaponAngleRelativeAnimationParameter;
    // Sound groups, played at the weapon's transform.
    std::string WeaponStartSound;
    std::string WeaponUsedSound;
    /// Follows the weapon; stopped when the weapon is turned off or reloads.
    std::string WeaponUsedFollowingSound;
    std::string WeaponStopSound;
    std::string WeaponReloadNeededSound;
    std::string WeaponReloadSound;
    bool PlayUsedFollowingSound = false;
    // Feedback.
    bool ShakeCameraOnUse = false;
    /// Handed to the owner's camera: intensity, duration, decay.
    eng::Vector3 ShakeParameters{1.5f, 0.5f, 1.0f};
    /// Raise a white flash on each use.
    bool FlashOnUse = false;
    // Settings.
    /// Interrupt may cut a use short.
    bool Interruptable = false;
    ENG_FIELDS(TriggerMode, DelayBeforeUse, DelayBeforeUseReleaseInterruption, TimeBetweenUses,
               TimeBetweenUsesReleaseInterruption, MagazineBased, MagazineSize, AutoReload, ReloadTime,
               AmmoConsumedPerShot, AutoDestroyWhenEmpty, AutoDestroyWhenEmptyDelay, CurrentAmmoLoaded,
               WeaponAttachmentOffset, FlipWeaponOnCharacterFlip, FlipValue, LeftHandHandle, RightHandHandle,
               ParticleEffects, ApplyIdleMovementMultiplier, IdleMovementMultiplier, ModifyMovementWhileInUse,
               MovementMultiplier, PreventHorizontalMovementWhileInUse, Animators, IdleAnimationParameter,
               StartAnimationParameter, DelayBeforeUseAnimationParameter, SingleUseAnimationParameter,
               UseAnimationParameter, DelayBetweenUsesAnimationParameter, StopAnimationParameter,
               ReloadStartAnimationParameter, ReloadAnimationParameter, ReloadStopAnimationParameter,
               WeaponAngleAnimationParameter, WeaponAngleRelativeAnimationParameter, WeaponStartSound,
               WeaponUsedSound, WeaponUsedFollowingSound, WeaponStopSound, WeaponReloadNeededSound,
               WeaponReloadSound, PlayUsedFollowingSound, ShakeCameraOnUse, ShakeParameters, FlashOnUse,
               Interruptable)

    using WeaponStateMachine = foundation::StateMachine<WeaponStates>;
    /// The use cycle; raises a state-change event on every change. Null until the first Initialization.
    std::shared_ptr<WeaponStateMachine> WeaponState;

    /// The key of this weapon's item in the owner's weapon inventory; given by the ability.
    const std::string& WeaponID() const { return _weaponID; }
    void SetWeaponID(std::string value) { _weaponID = std::move(value); }
    eng::Ref<character::Character> Owner() const { return _owner; }
    /// The owner's weapon-handling ability.
    eng::Ref<combat::CharacterHandleWeapon> CharacterHandleWeapon() const { return _characterHandleWeapon; }
    void SetCharacterHandleWeapon(eng::Ref<combat::CharacterHandleWeapon> value) {
        _characterHandleWeapon = value;
    }
    bool Flipped() const { return _flipped; }
    void SetFlipped(bool value) { _flipped = value; }
    /// The ammunition drawn from an inventory; unset when the weapon has none.
    eng::Ref<combat::WeaponAmmo> WeaponAmmo() const { return _weaponAmmo; }
    void SetWeaponAmmo(eng::Ref<combat::WeaponAmmo> value) { _weaponAmmo = value; }

    /// The first call looks up the weapon's parts and makes the state machine; every call goes back to
    /// Idle with the effects stopped, refills a magazine without WeaponAmmo and stores the owner's speed
    /// multiplier to restore (0 becomes 1).
    virtual void Initialization();
    virtual void InitializeComboWeapons();
    /// Remembers the owner and looks up the abilities the weapon works with.
    virtual void SetOwner(eng::Ref<character::Character> newOwner);
    /// A shoot press: turns an idle weapon on; nothing while reloading.
    virtual void WeaponInputStart();
    virtual void TurnWeaponOn();
    void Update() override;
    void LateUpdate() override;
    /// Runs the handler of the current state; one per pass.
    virtual void ProcessWeaponState();
    virtual void HandleIdle();
    virtual void HandleStart();
    virtual void HandleDelayBeforeUse();
    virtual void HandleUse();
    virtual void HandleDelayBetweenUses();
    virtual void HandleStop();
    virtual void HandleReloadNeeded();
    virtual void HandleReloadStart();
    virtual void HandleReload();
    virtual void HandleReloadStop();
    virtual void HandleInterrupted();
    /// Cuts a use short when Interruptable.
    virtual void Interrupt();
    /// Decides whether a use may happen now: Use, a reload, or ReloadNeeded.
    virtual void ShootRequest();
    /// The use's feedback; subclasses run it first, then do their own use.
    virtual void WeaponUse();
    /// A shoot release: an Auto weapon stops at the end of its wait between uses.
    virtual void WeaponInputStop();
    /// Restores the owner's speed multiplier; from a state other than Idle and Stop, also stops.
    virtual void TurnWeaponOff();
    virtual void ResetMovementMultiplier();
    virtual void ToggleParticleEffects(bool status);
    virtual void ReloadNeeded();
    virtual void InitiateReloadWeapon();
    virtual void ReloadWeapon();
    virtual void FlipWeapon();
    virtual void FlipWeaponModel();
    /// Waits AutoDestroyWhenEmptyDelay, destroys the weapon's object and its item in the owner's weapon
    /// inventory.
    virtual eng::Routine WeaponDestruction();
    virtual void UpdateWeaponPosition();
    virtual void PlayWeaponStartSound();
    virtual void PlayWeaponUsedSound();
    virtual void PlayWeaponUsedFollowingSound();
    /// Also stops the following used sound.
    virtual void PlayWeaponStopSound();
    virtual void PlayWeaponReloadNeededSound();
    virtual void PlayWeaponReloadSound();
    /// Rebuilds the parameter lists of the weapon's animators and of the owner's animator.
    virtual void InitializeAnimatorParameters();
    virtual void UpdateAnimator();

    /// Whether a reload is under way.
    bool Reloading() const { return _reloading; }

protected:
    // Registers the twelve names on one animator.
    void RegisterParameters(const eng::Ref<eng::Animator>& animator, foundation::AnimatorParameterList& list);
    // Sets the registered names on one animator from the current state and the aim.
    void WriteParameters(const eng::Ref<eng::Animator>& animator,
                         const foundation::AnimatorParameterList& list);

    eng::Ref<character::Character> _owner;
    eng::Ref<combat::CharacterHandleWeapon> _characterHandleWeapon;
    eng::Ref<combat::WeaponAmmo> _weaponAmmo;
    eng::Ref<eng::SpriteRenderer> _spriteRenderer;
    eng::Ref<WeaponAim> _weaponAim;
    eng::Ref<ComboWeapon> _comboWeapon;
    eng::Ref<character::CharacterGravity> _characterGravity;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<eng::Animator> _ownerAnimator;
    /// The owner's speed multiplier found at initialisation, restored when the weapon is turned off.
    float _permanentMovementMultiplierStorage = 1.0f;
    /// The multiplier replaced while in use.
    float _movementMultiplierStorage = 1.0f;
    float _delayBeforeUseCounter = 0.0f;
    float _delayBetweenUsesCounter = 0.0f;
    float _reloadingCounter = 0.0f;
    bool _triggerReleased = false;
    bool _reloading = false;
    eng::Vector3 _weaponOffset = eng::Vector3::zero();
    eng::Vector3 _weaponAttachmentPosition = eng::Vector3::zero();
    /// One list per entry of Animators, and the owner's animator's list.
    std::vector<foundation::AnimatorParameterList> _animatorParameters;
    foundation::AnimatorParameterList _ownerAnimatorParameters;
    bool _initialized = false;

private:
    std::string _weaponID;
    bool _flipped = false;
};

}  // namespace combat
