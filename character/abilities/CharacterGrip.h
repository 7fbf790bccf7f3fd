#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace character {

class CharacterJump;
class IGrip;

/// Lets a character hang on to a grip. The grip asks for it when the character touches it; while the
/// movement state is Gripping the character is held at the grip's point with gravity off and every
/// jump given back, until another ability (usually the jump) changes the state. A grip is refused for
/// BufferDurationAfterGrab seconds after the last one ended; the run's first seconds count as such.
class CharacterGrip : public CharacterAbility {
    ENG_COMPONENT(CharacterGrip, CharacterAbility)
public:
    static constexpr std::string_view kGrippingParameter = "Gripping";

    /// Seconds after the last grip ended during which a new grip is refused.
    float BufferDurationAfterGrab = 0.3f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               BufferDurationAfterGrab)

    /// True once BufferDurationAfterGrab has passed since the last grip ended.
    bool CanGrip() const;

    void Initialization() override;
    /// HoldOnGrip, then Detach.
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Takes the grip and makes the character Gripping, unless the buffer refuses it.
    virtual void StartGripping(eng::Ref<IGrip> gripTarget);
    /// While Gripping: no forces, no gravity, every jump back, and the character at the grip's point. A
    /// grip that is gone lets the character fall.
    virtual void HoldOnGrip();
    /// While the state that followed the grip lasts, the end of the grip is stamped again.
    virtual void Detach();

protected:
    eng::Ref<CharacterJump> _characterJump;
    /// Game time at which the last grip ended.
    float _lastGripTimestamp = 0.0f;
    eng::Ref<IGrip> _gripTarget;
};

}  // namespace character
