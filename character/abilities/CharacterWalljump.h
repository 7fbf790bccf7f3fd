#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "character/abilities/JumpSiblings.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace character {

class CharacterJump;

/// Pressing jump while clinging to a wall throws the character up and away from it. The jump reads
/// WallJumpHappenedThisFrame, so one press never gives both a wall jump and a jump.
class CharacterWalljump : public CharacterAbility, public IJumpWallJumpSibling {
    ENG_COMPONENT(CharacterWalljump, CharacterAbility)
public:
    static constexpr std::string_view kWallJumpingParameter = "WallJumping";
    static constexpr std::string_view kHelpText =
        "Add this component to your character and it'll be able to jump off walls when clinging to them. "
        "Here you can set the force of the wall jump: x away from the wall, y the height reached.";

    /// x: horizontal speed away from the wall; y: height of the wall jump in world units.
    eng::Vector2 WallJumpForce{10.0f, 4.0f};
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, WallJumpForce)

    bool WallJumpHappenedThisFrame() const override { return _wallJumpHappenedThisFrame; }

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void Initialization() override;
    void HandleInput() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    virtual void Walljump();

protected:
    bool _wallJumpHappenedThisFrame = false;
    /// The character's jump ability, when it has one.
    eng::Ref<CharacterJump> _characterJump;
};

}  // namespace character
