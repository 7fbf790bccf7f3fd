#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace character {

class CharacterJump;
class CharacterSwim;
class CharacterWalljump;

/// While the glide button is held in the air, holds the vertical speed at a small constant each frame so
/// that gravity only slowly pulls the character down. Only once the upgrades have unlocked gliding.
class CharacterGlide : public CharacterAbility {
    ENG_COMPONENT(CharacterGlide, CharacterAbility)
public:
    static constexpr std::string_view kGlidingParameter = "Gliding";

    /// Vertical force set every frame while gliding.
    float GlideVerticalSpeed = 0.1f;
    /// Start only when the jump ability has no jumps left and did not jump this frame.
    bool GlideOnlyWithoutJumpsLeft = true;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, GlideVerticalSpeed,
               GlideOnlyWithoutJumpsLeft)

    virtual void StartGlide();
    virtual void StopGlide();

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

protected:
    /// Whether the character's swim ability, when it has one, reports it in water.
    bool InWater() const;

    bool _gliding = false;
    eng::Ref<CharacterJump> _characterJump;
    eng::Ref<CharacterWalljump> _characterWallJump;
    eng::Ref<CharacterSwim> _characterSwim;
};

}  // namespace character
