#pragma once

#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterWallclinging.h"
#include "character/abilities/CharacterWalljump.h"
#include "engine/core/Ref.h"

namespace game {

/// The kit's wall clinging with a vertical-speed threshold: clinging needs a vertical speed below
/// clingSpeedThreshold and reaching it ends the clinging. Leaving the wall gives all jumps back.
class GameWallClinging : public character::CharacterWallclinging {
    ENG_COMPONENT(GameWallClinging, character::CharacterWallclinging)
public:
    float clingSpeedThreshold = 0.0f;
    /// Taken at initialisation; its jumps are given back when the character leaves the wall.
    eng::Ref<character::CharacterJump> characterJump;
    ENG_FIELDS(clingSpeedThreshold)

    void Initialization() override;

protected:
    float ClingSpeedThreshold() const override { return clingSpeedThreshold; }
    /// Gives all jumps back.
    void OnLeftWall() override;
};

/// The kit's wall jump, refused on the ground, whose jump spending is optional.
class GameWallJump : public character::CharacterWalljump {
    ENG_COMPONENT(GameWallJump, character::CharacterWalljump)
public:
    /// A wall jump takes one jump from the jump count.
    bool spendsJump = false;
    ENG_FIELDS(spendsJump)

    void Walljump() override;
};

}  // namespace game
