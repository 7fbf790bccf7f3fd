#pragma once

#include <cstdint>

namespace character {

/// Scopes the two state enumerations of a character. The numbers are fixed: abilities, the AI, health
/// and the game layer compare and store them.
class CharacterStates {
public:
    /// What the character is doing; set by the ability that owns each state. A new machine starts in Null.
    enum class MovementStates : std::int32_t {
        Null = 0,
        Idle = 1,
        Walking = 2,
        Falling = 3,
        Running = 4,
        Crouching = 5,
        Crawling = 6,
        Dashing = 7,
        LookingUp = 8,
        WallClinging = 9,
        Jetpacking = 10,
        Diving = 11,
        Gripping = 12,
        Dangling = 13,
        Jumping = 14,
        Pushing = 15,
        DoubleJumping = 16,
        WallJumping = 17,
        LadderClimbing = 18,
        SwimmingIdle = 19,
        Gliding = 20,
        Flying = 21,
        FollowingPath = 22,
    };

    /// Whether and how the character may act.
    enum class CharacterConditions : std::int32_t {
        Normal = 0,
        ControlledMovement = 1,
        Frozen = 2,
        Paused = 3,
        Dead = 4,
    };
};

}  // namespace character
