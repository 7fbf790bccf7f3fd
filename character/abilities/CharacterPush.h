#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/math/Vector3.h"

namespace character {

/// Sets how the controller pushes physics bodies, and puts the character in Pushing while it walks
/// against an object carrying Pushable.
class CharacterPush : public CharacterAbility {
    ENG_COMPONENT(CharacterPush, CharacterAbility)
public:
    static constexpr std::string_view kPushingParameter = "Pushing";
    static constexpr std::string_view kHelpText =
        "This component allows your character to push blocks. This is not mandatory, you can push things "
        "without it, but this component will allow you to have a specific animation and sounds.";

    /// Copied into the controller's parameters; false also switches this ability off.
    bool Physics2DInteraction = true;
    /// Copied into the controller's parameters while pushing is possible.
    float Physics2DPushForce = 2.0f;
    /// Airborne characters do not push.
    bool PushOnlyWhenGrounded = true;
    /// Length of the ray ahead that looks for a pushable object.
    float DetectionRaycastLength = 0.2f;
    /// Horizontal speed above which a character against a pushable object pushes.
    float MinimumPushSpeed = 0.05f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, Physics2DInteraction,
               Physics2DPushForce, PushOnlyWhenGrounded, DetectionRaycastLength, MinimumPushSpeed)

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void Initialization() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

protected:
    bool _collidingWithPushable = false;
    eng::Vector3 _direction = eng::Vector3::zero();
    eng::Vector3 _raycastOrigin = eng::Vector3::zero();
};

}  // namespace character
