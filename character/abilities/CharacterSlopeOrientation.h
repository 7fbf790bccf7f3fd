#pragma once

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

class IAdditionalAimAngle;
class ICurrentWeaponAim;

/// Turns the character's model to lie along the slope it stands on (clamped, plus the gravity angle),
/// and back to level in the air; the held weapon's aim follows the slope.
class CharacterSlopeOrientation : public CharacterAbility {
    ENG_COMPONENT(CharacterSlopeOrientation, CharacterAbility)
public:
    /// The object turned; unset, the character's model.
    eng::Ref<eng::GameObject> ObjectToRotate;
    /// 0 turns at once; otherwise the interpolation factor per second.
    float SlopeRotationSpeed = 10.0f;
    float MinimumAllowedAngle = -90.0f;
    float MaximumAllowedAngle = 90.0f;
    bool ResetAngleInTheAir = true;
    bool RotateWeaponWithSlope = true;
    ENG_FIELDS(ObjectToRotate, SlopeRotationSpeed, MinimumAllowedAngle, MaximumAllowedAngle,
               ResetAngleInTheAir, RotateWeaponWithSlope)

    /// Also finds the held weapon's aim, once: a weapon changed later is not followed.
    void Initialization() override;
    void ProcessAbility() override;

protected:
    eng::Ref<eng::GameObject> _objectToRotate;
    eng::Quaternion _newRotation = eng::Quaternion::identity();
    float _currentAngle = 0.0f;
    eng::Ref<ICurrentWeaponAim> _characterHandleWeapon;
    eng::Ref<IAdditionalAimAngle> _weaponAim;
};

}  // namespace character
