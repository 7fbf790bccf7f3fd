#pragma once

#include <cstdint>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"

namespace character {

class IJumpButtonActivationSibling;
class IJumpCrouchSibling;
class IJumpLadderSibling;
class IJumpWallJumpSibling;

/// Makes a character jump when the jump button goes down. It decides whether a jump may start (ground,
/// ladders, jumps left, ceilings, tunnels, button-activated zones, other abilities' states), gives the
/// controller the launch speed that reaches JumpHeight, counts multiple jumps, cuts a jump short when
/// the button is released early, drops through one-way platforms when jumping while holding down, and
/// detaches the character from moving platforms.
class CharacterJump : public CharacterAbility {
    ENG_COMPONENT(CharacterJump, CharacterAbility)
public:
    /// Where a jump may start.
    enum class JumpRestriction : std::int32_t {
        /// Grounded, or with jumps left.
        OnGround = 0,
        /// Grounded, climbing a ladder, or after a first jump.
        OnGroundAndLadders = 1,
        Anywhere = 2,
        /// Only inside the coyote time window.
        Never = 3,
        /// Anywhere, and the count of jumps left is ignored.
        AnywhereUnlimited = 4,
    };

    /// Animator parameters, shared with the characters' animator data.
    static constexpr std::string_view kJumpingParameter = "Jumping";
    static constexpr std::string_view kDoubleJumpingParameter = "DoubleJumping";
    static constexpr std::string_view kHitTheGroundParameter = "HitTheGround";
    /// How far a drop through a one-way platform moves the character down at once.
    static constexpr float kDropThroughDistance = 0.1f;

    /// Height of a full jump, in world units.
    float JumpHeight = 3.025f;
    /// Jumps allowed before landing again (1 single, 2 double ...).
    int NumberOfJumps = 3;
    JumpRestriction JumpRestrictions = JumpRestriction::Anywhere;
    /// Seconds after leaving the ground during which a jump still counts as one from the ground.
    float CoyoteTime = 0.0f;
    /// Releasing the button early cuts the jump.
    bool ProportionalJump = true;
    /// Seconds after the jump started before a release may cut it.
    float JumpMinimumAirTime = 0.1f;
    /// An early release removes the upward speed divided by this; 0 stops the ascent at once.
    float ReleaseSpeedDivisor = 2.0f;
    /// Seconds one-way platforms are ignored after dropping through one.
    float OneWayPlatformIgnoreDuration = 0.3f;
    /// Seconds moving platforms are ignored after jumping off one.
    float MovingPlatformIgnoreDuration = 0.05f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, JumpHeight,
               NumberOfJumps, JumpRestrictions, CoyoteTime, ProportionalJump, JumpMinimumAirTime,
               ReleaseSpeedDivisor, OneWayPlatformIgnoreDuration, MovingPlatformIgnoreDuration)

    /// Whether the restrictions allow a jump now (coyote time first, never while swimming idle).
    virtual bool JumpAuthorized();

    int NumberOfJumpsLeft() const { return _numberOfJumpsLeft; }
    /// True from a jump start in the input pass until the next main pass.
    bool JumpStartedThisFrame() const { return _jumpStartedThisFrame; }
    void SetJumpStartedThisFrame(bool value) { _jumpStartedThisFrame = value; }

    void Initialization() override;
    /// ButtonDown starts a jump, ButtonUp stops it; both are tested in the same frame, in that order.
    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    void ResetAbility() override;

    /// Inside the window after the character last stood on the ground (never while jumping).
    virtual bool InCoyoteTime();
    /// Applies the tests in order; the first failing one refuses. May drop the character through a
    /// one-way platform (then refuses) or detach it from a moving platform (then allows).
    virtual bool CanStartJump();
    virtual void JumpStart();
    /// Drops through the one-way platform stood on; false when the ground is no one-way platform.
    virtual bool DropThroughOneWayPlatform();
    virtual void LeaveMovingPlatform();
    /// The button was released.
    virtual void JumpStop();
    virtual void ResetNumberOfJumps();
    virtual void MarkJumpStart();
    /// The controller's jumping flag follows the movement state.
    virtual void UpdateControllerJumpFlag();
    virtual void SetNumberOfJumpsLeft(int numberOfJumps);
    virtual void ResetJumpButtonReleased();

protected:
    int _numberOfJumpsLeft = 0;
    bool _jumpStartedThisFrame = false;
    /// Game time of the last jump start; 0 when no cut is pending.
    float _jumpButtonPressTime = 0.0f;
    /// Held since the last jump.
    bool _jumpButtonPressed = false;
    /// Released since the last jump.
    bool _jumpButtonReleased = false;
    /// The current jump is not the first since landing.
    bool _doubleJumping = false;
    eng::Ref<IJumpWallJumpSibling> _characterWallJump;
    eng::Ref<IJumpCrouchSibling> _characterCrouch;
    eng::Ref<IJumpButtonActivationSibling> _characterButtonActivation;
    eng::Ref<IJumpLadderSibling> _characterLadder;
    /// Game time of the last main pass in which the controller was grounded.
    float _lastTimeGrounded = 0.0f;
};

}  // namespace character
