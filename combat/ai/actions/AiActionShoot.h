#pragma once

#include "combat/ai/AiBrain.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace character {
class Character;
}

namespace combat {

class CharacterHandleWeapon;
class ProjectileWeapon;
class WeaponAim;

/// Faces the brain's target, optionally aims at it, and starts shooting once per entry into its state;
/// leaving the state stops the shooting. While its state is not running, the weapon aims straight ahead.
class AiActionShoot : public AiAction {
    ENG_COMPONENT(AiActionShoot, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    bool FaceTarget = true;
    bool AimAtTarget = false;
    ENG_FIELDS(FaceTarget, AimAtTarget)

    void Initialization() override;
    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;
    void Update() override;

    virtual void TestFacing();
    virtual void AimWeapon();
    virtual void Shoot();

protected:
    /// The aim and projectile weapon of the held weapon; the aim is skipped when `withAim` is false.
    void LookUpWeaponParts(bool withAim);

    eng::Ref<character::Character> _character;
    eng::Ref<CharacterHandleWeapon> _characterHandleWeapon;
    eng::Ref<WeaponAim> _weaponAim;
    eng::Ref<ProjectileWeapon> _projectileWeapon;
    eng::Vector3 _weaponAimDirection = eng::Vector3::zero();
    int _numberOfShoots = 0;
    bool _shooting = false;
};

/// The shooting action whose aiming can be left to the weapon's own aim.
class AiActionShootWithAimControl : public AiActionShoot {
    ENG_COMPONENT(AiActionShootWithAimControl, AiActionShoot, eng::ExecOrder(kAiExecOrder))
public:
    bool IgnoreWeaponAim = false;
    ENG_FIELDS(IgnoreWeaponAim)

    void OnEnterState() override;
    void AimWeapon() override;
};

/// Aims the held weapon at the brain's target without shooting.
class AiActionAimAtTarget : public AiActionShoot {
    ENG_COMPONENT(AiActionAimAtTarget, AiActionShoot, eng::ExecOrder(kAiExecOrder))
public:
    AiActionAimAtTarget() {
        FaceTarget = false;
        AimAtTarget = true;
    }

    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;
};

}  // namespace combat
