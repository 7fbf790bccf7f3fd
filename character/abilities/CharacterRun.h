#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"

namespace character {

/// While the run button is held on the ground, the walking character moves at RunSpeed in the
/// Running state. The speed stays after the run ends by itself (airborne, stopped) until the button
/// is released.
class CharacterRun : public CharacterAbility {
    ENG_COMPONENT(CharacterRun, CharacterAbility)
public:
    static constexpr std::string_view kRunningParameter = "Running";
    static constexpr std::string_view kHelpText =
        "This component allows your character to change speed (defined here) when pressing the run button.";

    float RunSpeed = 16.0f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, RunSpeed)

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Leaves Running when airborne or nearly stopped.
    virtual void HandleRunningExit();
    /// Grounded and walking: run speed and Running.
    virtual void RunStart();
    /// Walk speed back; Running becomes Idle.
    virtual void RunStop();
    virtual void StopFeedbacks();
};

}  // namespace character
