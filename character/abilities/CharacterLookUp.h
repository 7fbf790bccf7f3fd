#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"

namespace character {

/// Pressing up while standing still on the ground puts the character in LookingUp and moves the
/// camera up.
class CharacterLookUp : public CharacterAbility {
    ENG_COMPONENT(CharacterLookUp, CharacterAbility)
public:
    static constexpr std::string_view kLookingUpParameter = "LookingUp";
    static constexpr std::string_view kHelpText =
        "This component allows your character to look up when pressing up while grounded and standing still.";

    /// Looking up needs |horizontal input| at most this.
    float MaximumHorizontalInputToLookUp = 0.5f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               MaximumHorizontalInputToLookUp)

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    virtual void LookUpStart();
    virtual void ExitLookUp();
};

}  // namespace character
