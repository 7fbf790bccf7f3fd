/*
 * Lets an AI state turn its character, aim the held weapon and pull the trigger. Entering the
 * state resets the shot counter and looks up the weapon's parts; PerformAction then faces, aims
 * and shoots, in that order. Aiming merely stores a direction in _weaponAimDirection, which Update
 * hands to the weapon's aim while _shooting is set. Of the two derived actions, one makes aiming
 * optional and the other leaves out the trigger.
 */
#include "combat/ai/actions/AiActionShoot.h"

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAim.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace combat {

using character::FacingDirections;

void AiActionShoot::Initialization() {
    _character = GetComponent<character::Character>();
    _characterHandleWeapon = GetComponent<CharacterHandleWeapon>();
}

void AiActionShoot::PerformAction() {
    TestFacing();
    AimWeapon();
    Shoot();
}

void AiActionShoot::LookUpWeaponParts(bool withAim) {
    if (!_characterHandleWeapon || !_characterHandleWeapon->CurrentWeapon) return;
    const eng::Ref<eng::GameObject> weapon = _characterHandleWeapon->CurrentWeapon->gameObject();
    if (withAim) _weaponAim = weapon->GetComponent<WeaponAim>();
    _projectileWeapon = weapon->GetComponent<ProjectileWeapon>();
}

void AiActionShoot::OnEnterState() {
    AiAction::OnEnterState();
    _numberOfShoots = 0;
    _shooting = true;
    LookUpWeaponParts(true);
}

void AiActionShoot::OnExitState() {
    AiAction::OnExitState();
    if (_characterHandleWeapon) _characterHandleWeapon->ShootStop();
    _shooting = false;
}

void AiActionShoot::Update() {
    if (!_characterHandleWeapon || !_characterHandleWeapon->CurrentWeapon || !_weaponAim) return;
    if (_shooting) {
        _weaponAim->SetCurrentAim(_weaponAimDirection);
    } else if (_character && _character->IsFacingRight()) {
        _weaponAim->SetCurrentAim(eng::Vector3(1.0f, 0.0f, 0.0f));
    } else {
        _weaponAim->SetCurrentAim(eng::Vector3(-1.0f, 0.0f, 0.0f));
    }
}

void AiActionShoot::TestFacing() {
    if (!FaceTarget || !_brain || !_brain->Target || !_character) return;
    // Level with the target faces right.
    if (transform()->position().x > _brain->Target->position().x) {
        _character->Face(FacingDirections::Left);
    } else {
        _character->Face(FacingDirections::Right);
    }
}

// The stored direction is the plain difference, not normalized: a target at (5, 2) and a spawn
// point at (1, 1) give (4, 1). DetermineSpawnPosition has to come before SpawnPosition is read.
void AiActionShoot::AimWeapon() {
    if (!AimAtTarget || !_brain || !_brain->Target) return;
    if (!_characterHandleWeapon || !_characterHandleWeapon->CurrentWeapon) return;
    if (!_weaponAim) {
        _weaponAim = _characterHandleWeapon->CurrentWeapon->GetComponent<WeaponAim>();
        if (!_weaponAim) return;
    }
    const eng::Vector3 target = _brain->Target->position();
    if (_projectileWeapon) {
        _projectileWeapon->DetermineSpawnPosition();
        _weaponAimDirection = target - _projectileWeapon->SpawnPosition;
    } else {
        _weaponAimDirection = target - _characterHandleWeapon->CurrentWeapon->transform()->position();
    }
}

// PerformAction can run many times during one state, so the counter lets a single ShootStart
// through until OnEnterState zeroes it again.
void AiActionShoot::Shoot() {
    if (_numberOfShoots >= 1 || !_characterHandleWeapon) return;
    _characterHandleWeapon->ShootStart();
    ++_numberOfShoots;
}

// Calls AiAction directly, because the base version would look up the aim even when it is to be
// ignored. While _weaponAim is empty, Update returns early and leaves the weapon's aim alone.
void AiActionShootWithAimControl::OnEnterState() {
    AiAction::OnEnterState();
    _numberOfShoots = 0;
    _shooting = true;
    LookUpWeaponParts(!IgnoreWeaponAim);
}

void AiActionShootWithAimControl::AimWeapon() {
    if (IgnoreWeaponAim) return;
    AiActionShoot::AimWeapon();
}

void AiActionAimAtTarget::PerformAction() {
    TestFacing();
    AimWeapon();
}

void AiActionAimAtTarget::OnEnterState() {
    AimWeapon();
    AiActionShoot::OnEnterState();
}

// Goes past AiActionShoot's exit, which would call ShootStop for shooting this action did not
// start.
void AiActionAimAtTarget::OnExitState() {
    AiAction::OnExitState();
    _shooting = false;
}

}  // namespace combat
