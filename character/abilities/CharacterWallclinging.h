#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"

namespace character {

/// While airborne, falling and pushing towards a wall the controller touches, the character slides
/// down slowly in the WallClinging state. A WallClingingOverride on the wall forbids clinging to it or
/// gives it its own slow factor.
class CharacterWallclinging : public CharacterAbility {
    ENG_COMPONENT(CharacterWallclinging, CharacterAbility)
public:
    static constexpr std::string_view kWallClingingParameter = "WallClinging";
    static constexpr std::string_view kHelpText =
        "Add this component to your character and it'll be able to cling to walls when being in the air, "
        "facing a wall, and moving in its direction. Here you can also set the slow factor while clinging.";

    /// Passed to the controller's slow fall while clinging (0: no fall, 1: normal fall).
    float WallClingingSlowFactor = 0.6f;
    /// Length of the ray that checks that the wall is still there.
    float WallClingingRaycastLength = 0.3f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               WallClingingSlowFactor, WallClingingRaycastLength)

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    virtual void WallClinging();
    /// Ends the clinging once the character lets go, lands, rises or leaves the wall.
    virtual void ExitWallClinging();
    /// Cleans up after another ability ended the clinging (a wall jump, say).
    virtual void WallClingingLastFrame();

protected:
    /// Clinging needs a vertical speed below this, and reaching it ends the clinging; 0 here (falling).
    virtual float ClingSpeedThreshold() const { return 0.0f; }
    /// Called as ExitWallClinging lets go of the wall, after the slow fall ends and before the state
    /// goes back to idle.
    virtual void OnLeftWall() {}
};

}  // namespace character
