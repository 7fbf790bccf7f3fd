#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "character/abilities/JumpSiblings.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace character {

class Ladder;

/// Lets a character that touches a ladder climb it up and down, get off at the bottom or the top, and
/// climb down from the ladder's platform through it. While climbing, the movement state is
/// LadderClimbing and the condition ControlledMovement, with gravity off and the controller's forces
/// replaced every frame by the input times LadderClimbingSpeed. The ladder writes LadderColliding and
/// CurrentLadder on every physics step of contact.
class CharacterLadder : public CharacterAbility, public IJumpLadderSibling {
    ENG_COMPONENT(CharacterLadder, CharacterAbility)
public:
    static constexpr std::string_view kLadderClimbingParameter = "LadderClimbing";
    static constexpr std::string_view kLadderClimbingSpeedXParameter = "LadderClimbingSpeedX";
    static constexpr std::string_view kLadderClimbingSpeedYParameter = "LadderClimbingSpeedY";
    /// How far climbing down from the platform moves the character at once.
    static constexpr float kClimbDownStep = 0.1f;
    /// A collider bottom less than this below the platform top still counts as above the platform.
    static constexpr float kAbovePlatformTolerance = 0.01f;

    /// Climbing speed, multiplied by the input axes.
    float LadderClimbingSpeed = 2.0f;
    /// Face right when a climb starts.
    bool ForceRightFacing = false;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, LadderClimbingSpeed,
               ForceRightFacing)

    /// How fast the character climbs, as the animator shows it: never negative.
    eng::Vector2 CurrentLadderClimbingSpeed() const { return _currentLadderClimbingSpeed; }
    void SetCurrentLadderClimbingSpeed(eng::Vector2 value) { _currentLadderClimbingSpeed = value; }
    /// Whether the character touches a ladder.
    bool LadderColliding() const { return _ladderColliding; }
    void SetLadderColliding(bool value) { _ladderColliding = value; }
    /// The ladder touched.
    eng::Ref<Ladder> CurrentLadder() const { return _currentLadder; }
    void SetCurrentLadder(eng::Ref<Ladder> value) { _currentLadder = value; }

    void Initialization() override;
    /// HandleLadderClimbing.
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Once per frame: getting on, climbing and getting off, in the Normal and ControlledMovement
    /// conditions only.
    virtual void HandleLadderClimbing();
    /// Climbing from below (not from the platform): centred on the ladder when it says so.
    virtual void StartClimbing();
    /// From the platform, through it: collisions off until the character is below the platform's top.
    virtual void StartClimbingDown();
    virtual void SetClimbingState();
    /// The forces and the shown speed of this frame.
    virtual void Climbing();
    /// Idle and Normal, with gravity and collisions on; until the next physics step the ladder counts as
    /// untouched. The jump calls it too.
    void GetOffTheLadder() override;
    /// Whether the character's collider is above the current ladder's platform (below it when upside
    /// down).
    virtual bool AboveLadderPlatform();

protected:
    eng::Vector2 _currentLadderClimbingSpeed = eng::Vector2::zero();
    bool _ladderColliding = false;
    eng::Ref<Ladder> _currentLadder;

private:
    bool HasLadderPlatform() const;
    bool UpsideDown() const;
};

}  // namespace character
