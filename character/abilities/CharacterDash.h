#pragma once

#include <memory>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace character {

struct ControllerParameters;

/// A horizontal burst in the facing direction: DashDistance at DashForce with gravity off, cut short
/// by a wall, then a cooldown from its start. Slopes are not climbed during a dash.
class CharacterDash : public CharacterAbility {
    ENG_COMPONENT(CharacterDash, CharacterAbility)
public:
    static constexpr std::string_view kDashingParameter = "Dashing";

    float DashDistance = 3.0f;
    /// Horizontal speed during the dash.
    float DashForce = 40.0f;
    /// Seconds from one dash start before the next may start.
    float DashCooldown = 1.0f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, DashDistance,
               DashForce, DashCooldown)

    void HandleInput() override;
    void ProcessAbility() override;
    void ResetAbility() override;
    void OnDisable() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    virtual void StartDash();
    virtual void InitiateDash();
    virtual eng::Routine Dash();
    /// Ends the dash (the gravity ability calls it on a gravity change).
    virtual void StopDash();

protected:
    /// Gives the saved slope angle back to the record it was taken from, once.
    void RestoreSlopeAngle();

    float _cooldownTimeStamp = 0.0f;
    eng::Vector3 _initialPosition = eng::Vector3::zero();
    float _dashDirection = 1.0f;
    float _distanceTraveled = 0.0f;
    bool _shouldKeepDashing = true;
    float _computedDashForce = 0.0f;
    float _slopeAngleSave = 0.0f;
    bool _dashEndedNaturally = true;
    eng::Coroutine _dashCoroutine;
    /// Which record's slope angle the dash set to 0, while it holds the saved angle: the default
    /// record, or a volume's override record (weak: the volume may go first).
    bool _holdsSavedSlope = false;
    bool _slopeRecordIsDefault = true;
    std::weak_ptr<ControllerParameters> _slopeOverrideRecord;
};

}  // namespace character
