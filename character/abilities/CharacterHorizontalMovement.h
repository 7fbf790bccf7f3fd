#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace character {

/// Turns the horizontal input (the primary movement axis, or a value an AI script sets) into a
/// horizontal force on the controller. It owns the walking speed, the facing (it flips the character
/// when the input points the other way), the Idle / Walking / Falling transitions, the reaction to a
/// landing and the walking animator parameters. Other abilities change its current speed and put it
/// back through ResetHorizontalSpeed; weapons change its multiplier and forbid movement.
class CharacterHorizontalMovement : public CharacterAbility {
    ENG_COMPONENT(CharacterHorizontalMovement, CharacterAbility)
public:
    /// Animator parameters, shared with the characters' animator data.
    static constexpr std::string_view kSpeedParameter = "Speed";
    static constexpr std::string_view kWalkingParameter = "Walking";
    /// An input of this magnitude or less counts as none.
    static constexpr float kDeadZone = 0.1f;

    /// Walking speed in units per second.
    float WalkSpeed = 6.0f;
    /// Instantiated at the bottom of the collider on each landing.
    eng::Ref<eng::GameObject> LandingEffect;
    /// Played once where the character lands.
    eng::Ref<eng::AudioClip> LandingSfx;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, WalkSpeed,
               LandingEffect, LandingSfx)

    /// The current speed: WalkSpeed after initialisation; crawling and running write their own.
    float MovementSpeed() const { return _movementSpeed; }
    void SetMovementSpeed(float value) { _movementSpeed = value; }
    /// Extra factor on the target speed, 1 after initialisation; weapons set it while in use.
    float MovementSpeedMultiplier() const { return _movementSpeedMultiplier; }
    void SetMovementSpeedMultiplier(float value) { _movementSpeedMultiplier = value; }
    /// While true the horizontal input is ignored: the character slows to a stop and keeps its facing.
    bool MovementForbidden() const { return _movementForbidden; }
    void SetMovementForbidden(bool value) { _movementForbidden = value; }
    /// The last horizontal force handed to the controller.
    float HorizontalMovementForce() const { return _horizontalMovementForce; }

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Steers a character without an input manager; the input pass overwrites it when there is one.
    virtual void SetHorizontalMove(float value);
    /// The main pass: walking sound, landing, dead zone and facing, state changes and the force.
    virtual void HandleHorizontalMovement();
    /// On the frame the controller got grounded: Idle (Crouching when still resized), no slowed fall,
    /// the landing effect and the landing sound.
    virtual void HandleLanding();
    /// A friction above 1 divides the force; one between 0 and 1 makes the speed follow it slowly.
    virtual float HandleFriction(float force);
    virtual void PlayLandingSfx();
    /// MovementSpeed back to WalkSpeed.
    virtual void ResetHorizontalSpeed();
    virtual void OnRevive();

protected:
    float _movementSpeed = 0.0f;
    float _movementSpeedMultiplier = 1.0f;
    bool _movementForbidden = false;
    /// The horizontal input of this frame (-1..1).
    float _horizontalMovement = 0.0f;
    float _horizontalMovementForce = 0.0f;
    /// The input after the dead zone.
    float _normalizedHorizontalSpeed = 0.0f;

private:
    void PlayWalkingSfx();

    /// The in-progress sound was asked for during this walk.
    bool _walkingSfxRequested = false;
    eng::Ref<Health> _reviveHookedHealth;
    eng::DelegateToken _reviveToken;
};

}  // namespace character
