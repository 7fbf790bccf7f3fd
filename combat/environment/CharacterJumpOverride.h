#pragma once

#include "character/abilities/CharacterJump.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

/// Replaces the jump settings of a character while it is inside the trigger; on leaving, the
/// character's own settings, and its own number of jumps, come back.
class CharacterJumpOverride : public eng::MonoBehaviour {
    ENG_COMPONENT(CharacterJumpOverride, eng::MonoBehaviour)
public:
    // Jumps.
    float JumpHeight = 3.025f;
    float JumpMinimumAirTime = 0.1f;
    int NumberOfJumps = 3;
    character::CharacterJump::JumpRestriction JumpRestrictions =
        character::CharacterJump::JumpRestriction::OnGround;
    /// Entering sets the jumps left to NumberOfJumps; leaving gives the character all its own jumps.
    bool ResetJumpsLeft = true;
    ENG_FIELDS(JumpHeight, JumpMinimumAirTime, NumberOfJumps, JumpRestrictions, ResetJumpsLeft)

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

    float _previousJumpHeight = 0.0f;
    float _previousJumpMinimumAirTime = 0.0f;
    int _previousNumberOfJumps = 0;
    int _previousNumberOfJumpsLeft = 0;
    character::CharacterJump::JumpRestriction _previousJumpRestrictions =
        character::CharacterJump::JumpRestriction::OnGround;
};

}  // namespace combat
