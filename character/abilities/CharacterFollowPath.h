#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace foundation {
class CurvePathMovement;
}  // namespace foundation

namespace character {

class Health;

/// Lets the path mover on the character carry it along its path (gravity off) while a run is under
/// way: always, or from a script's StartFollowingPath until StopFollowingPath.
class CharacterFollowPath : public CharacterAbility {
    ENG_COMPONENT(CharacterFollowPath, CharacterAbility)
public:
    static constexpr std::string_view kFollowingPathParameter = "FollowingPath";
    static constexpr std::string_view kPathSpeedParameter = "PathSpeed";

    /// Speed handed to the path mover.
    float PathSpeed = 6.0f;
    bool AlwaysFollowPath = false;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, PathSpeed,
               AlwaysFollowPath)

    float MovementSpeedMultiplier() const { return _movementSpeedMultiplier; }
    void SetMovementSpeedMultiplier(float value) { _movementSpeedMultiplier = value; }

    virtual void StartFollowingPath();
    /// Undoes a run only.
    virtual void StopFollowingPath();
    virtual void HandleMovement();
    virtual void OnRevive();

    void Initialization() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    float _movementSpeedMultiplier = 1.0f;
    eng::Ref<foundation::CurvePathMovement> _curvePathMovement;
    bool _followingPath = false;
    bool _warned = false;
    eng::Ref<Health> _reviveHookedHealth;
    eng::DelegateToken _reviveToken;
};

}  // namespace character
