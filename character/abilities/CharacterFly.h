#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace character {

class Health;

/// Flies freely in both axes at FlySpeed with the controller's gravity off, while the fly button is
/// held or always. The axes come from the input, or from SetHorizontalMove / SetVerticalMove (the enemy
/// AI's way in).
class CharacterFly : public CharacterAbility {
    ENG_COMPONENT(CharacterFly, CharacterAbility)
public:
    static constexpr std::string_view kFlyingParameter = "Flying";
    static constexpr std::string_view kFlySpeedParameter = "FlySpeed";

    /// World units per second at full input.
    float FlySpeed = 6.0f;
    /// Start flying at initialisation and never stop on button release.
    bool AlwaysFlying = false;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, FlySpeed,
               AlwaysFlying)

    /// Extra multiplier, 1 at initialisation and at every flight start.
    float MovementSpeedMultiplier() const { return _movementSpeedMultiplier; }
    void SetMovementSpeedMultiplier(float value) { _movementSpeedMultiplier = value; }

    /// The horizontal move, -1 to 1.
    virtual void SetHorizontalMove(float value) { _horizontalMovement = value; }
    /// The vertical move, -1 to 1.
    virtual void SetVerticalMove(float value) { _verticalMovement = value; }
    virtual void StartFlight();
    /// Undoes a flight only: outside one (a refused start) it changes nothing.
    virtual void StopFlight();
    virtual void HandleMovement();
    virtual void OnRevive();

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    float _movementSpeedMultiplier = 1.0f;
    float _horizontalMovement = 0.0f;
    float _verticalMovement = 0.0f;
    bool _flying = false;
    eng::Ref<Health> _reviveHookedHealth;
    eng::DelegateToken _reviveToken;
};

}  // namespace character
