#pragma once

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

class CharacterFly;

/// Leans the character's model in proportion to its horizontal speed: at the fly ability's FlySpeed it
/// leans MaximumTiltAngle, faster further, leftward the other way. Runs in every state.
class CharacterTilt : public CharacterAbility {
    ENG_COMPONENT(CharacterTilt, CharacterAbility)
public:
    float MaximumTiltAngle = -30.0f;
    /// Interpolation factor per second towards the lean.
    float TiltSpeed = 10.0f;
    ENG_FIELDS(MaximumTiltAngle, TiltSpeed)

    void Initialization() override;
    void ProcessAbility() override;

protected:
    eng::Ref<CharacterFly> _characterFly;
    eng::Ref<eng::GameObject> _model;
    float _tiltAngle = 0.0f;
    eng::Quaternion _newRotation = eng::Quaternion::identity();
};

}  // namespace character
