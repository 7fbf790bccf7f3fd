#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "character/abilities/JumpSiblings.h"
#include "engine/math/Vector2.h"

namespace character {

/// Crouches the character while down is held on the ground and crawls when it also moves: the movement
/// slows to CrawlSpeed, the scene camera looks down and the collider can shrink. Released, the
/// character stands up again once nothing above keeps it down (in a tunnel it stays crouched).
class CharacterCrouch : public CharacterAbility, public IJumpCrouchSibling {
    ENG_COMPONENT(CharacterCrouch, CharacterAbility)
public:
    static constexpr std::string_view kCrouchingParameter = "Crouching";
    static constexpr std::string_view kCrawlingParameter = "Crawling";
    /// Frames after a resize before the character recomputes its rays.
    static constexpr float kRecalculateRaysDelayFrames = 10.0f;

    /// Moving while crouched crawls; when false the crouched character cannot move.
    bool CrawlAuthorized = true;
    /// Horizontal speed while crouched or crawling, in units per second.
    float CrawlSpeed = 4.0f;
    bool ResizeColliderWhenCrouched = false;
    /// The collider's size while crouched.
    eng::Vector2 CrouchedBoxColliderSize{1.0f, 1.0f};
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, CrawlAuthorized,
               CrawlSpeed, ResizeColliderWhenCrouched, CrouchedBoxColliderSize)
    ENG_MESSAGES(RecalculateRays)

    /// Whether something above keeps the crouched character from standing up.
    bool InATunnel() const override { return _inATunnel; }

    void Initialization() override;
    /// Down held below the vertical threshold asks for Crouch, every frame.
    void HandleInput() override;
    /// DetermineState, then CheckExitCrouch.
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Crouching (or crawling) on the ground, in the Normal condition, unless gripping.
    virtual void Crouch();
    /// Crawling while the horizontal input is not zero (and crawling is allowed), else crouching.
    virtual void DetermineState();
    /// Stands up once down is released (or the ground is gone) and the full-size collider fits.
    virtual void CheckExitCrouch();
    /// The character recomputes its controller's rays (called by name after a delay).
    void RecalculateRays();

protected:
    bool _inATunnel = false;

private:
    void ScheduleRecalculateRays();
};

}  // namespace character
