#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/math/Vector3.h"

namespace character {

/// Shows that a grounded character stands at the edge of a platform: a ray cast down just in front of
/// it finds nothing, and the movement state becomes Dangling until ground is found there again (Idle)
/// or the character leaves the ground (Falling).
class CharacterDangling : public CharacterAbility {
    ENG_COMPONENT(CharacterDangling, CharacterAbility)
public:
    static constexpr std::string_view kDanglingParameter = "Dangling";

    /// Origin of the ray from the character's position, in its local axes: x forward in the facing
    /// direction, y up.
    eng::Vector3 DanglingRaycastOrigin{0.7f, -0.25f, 0.0f};
    float DanglingRaycastLength = 2.0f;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, DanglingRaycastOrigin,
               DanglingRaycastLength)

    /// Casts the edge ray while grounded and not crouched, crawling, looking up or jumping.
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
};

}  // namespace character
