/*
 * Builds one angle per run and applies it to the chosen object and, if wanted, to the weapon's
 * aim. The order matters: slope angle, zero in the air, clamp, then gravity angle. Initialization
 * picks the object and aim that later runs use.
 */
#include "character/abilities/CharacterSlopeOrientation.h"

#include <algorithm>

#include "character/Character.h"
#include "character/ISlopeAim.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterGravity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace character {

void CharacterSlopeOrientation::Initialization() {
    CharacterAbility::Initialization();
    if (ObjectToRotate != nullptr) {
        _objectToRotate = ObjectToRotate;
    } else if (_character != nullptr) {
        _objectToRotate = _character->CharacterModel;
    }
    _characterHandleWeapon = GetComponent<ICurrentWeaponAim>();
    if (const ICurrentWeaponAim* handle = _characterHandleWeapon.Get())
        _weaponAim = handle->CurrentWeaponAim();
}

void CharacterSlopeOrientation::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    if (_objectToRotate == nullptr || _controller == nullptr) return;
    _currentAngle = _controller->State().BelowSlopeAngle;
    if (!_controller->State().IsGrounded() && ResetAngleInTheAir) _currentAngle = 0.0f;
    // The upper limit is raised to the lower one if they are set the wrong way round, since
    // std::clamp is undefined when low exceeds high. Limits of 30 and 10 act as 30 and 30.
    _currentAngle =
        std::clamp(_currentAngle, MinimumAllowedAngle, std::max(MinimumAllowedAngle, MaximumAllowedAngle));
    const CharacterGravity* gravity = _characterGravity.Get();
    // Added after the clamp, so the limits apply to the slope alone.
    if (gravity != nullptr) _currentAngle += gravity->GravityAngle();
    _newRotation = eng::Quaternion::Euler(0.0f, 0.0f, _currentAngle);
    eng::Transform& turned = *_objectToRotate->transform();
    if (SlopeRotationSpeed != 0.0f) {
        // At a speed of 10 and a frame of 0.02 s the factor is 0.2, a fifth of the remaining turn,
        // so the motion eases out.
        turned.SetRotation(eng::Quaternion::Lerp(turned.rotation(), _newRotation,
                                                 SlopeRotationSpeed * eng::Time::deltaTime()));
    } else {
        turned.SetRotation(_newRotation);
    }
    if (RotateWeaponWithSlope && _weaponAim != nullptr) {
        // A slope of 20 with a gravity angle of 180 turns the object to 200 but passes 20 to the
        // weapon.
        _weaponAim->AddAdditionalAngle(gravity != nullptr ? _currentAngle - gravity->GravityAngle()
                                                          : _currentAngle);
    }
}

}  // namespace character
