#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace character {

/// Pressing dash while holding down in the air drives the character straight down, at a speed
/// proportional to gravity, until it lands; the landing shakes the camera.
class CharacterDive : public CharacterAbility {
    ENG_COMPONENT(CharacterDive, CharacterAbility)
public:
    static constexpr std::string_view kDivingParameter = "Diving";

    /// The camera shake on landing, as the camera takes it.
    eng::Vector3 ShakeParameters{1.5f, 0.5f, 1.0f};
    /// Downward speed = this x the absolute gravity.
    float DiveSpeedFactor = 2.0f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, ShakeParameters,
               DiveSpeedFactor)

    void HandleInput() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    virtual void InitiateDive();
    virtual eng::Routine Dive();
};

}  // namespace character
