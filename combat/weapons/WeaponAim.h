#pragma once

#include <vector>

#include "character/ISlopeAim.h"
#include "combat/weapons/RefCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace character {
class Character;
class CharacterGravity;
class IInputManager;
}  // namespace character

namespace combat {

class Weapon;

/// Turns a weapon towards where its owner aims: the input axes, the pointer or a direction set by a
/// script, optionally snapped to 4 or 8 directions and kept within limits, eased at a rotation speed.
class WeaponAim : public eng::MonoBehaviour, public character::IAdditionalAimAngle {
    ENG_COMPONENT(WeaponAim, eng::MonoBehaviour)
public:
    enum class AimControls : int {
        Off = 0,
        PrimaryMovement = 1,
        SecondaryMovement = 2,
        Mouse = 3,
        Script = 4
    };
    enum class RotationModes : int { Free = 0, Strict4Directions = 1, Strict8Directions = 2 };

    /// The pointer's depth for the Mouse mode.
    static constexpr float kPointerDepth = 10.0f;

    AimControls AimControl = AimControls::SecondaryMovement;
    RotationModes RotationMode = RotationModes::Free;
    /// 0 turns at once; otherwise the weapon eases by speed × frame delta each frame.
    float WeaponRotationSpeed = 1.0f;
    /// Aim limits in degrees when facing right; mirrored when facing left.
    float MinimumAngle = -180.0f;
    float MaximumAngle = 180.0f;
    eng::Ref<eng::GameObject> Reticle;
    bool DisplayReticle = true;
    float ReticleDistance = 0.0f;
    bool ReticleAtPointer = false;
    bool RotateReticle = false;
    bool ReplaceMousePointer = true;
    ENG_FIELDS(AimControl, RotationMode, WeaponRotationSpeed, MinimumAngle, MaximumAngle, Reticle,
               DisplayReticle, ReticleDistance, ReticleAtPointer, RotateReticle, ReplaceMousePointer)

    /// The aim angle in degrees.
    virtual float CurrentAngle() const { return _currentAngle; }
    void SetCurrentAngle(float value) { _currentAngle = value; }
    /// The aim angle as seen from the owner's facing; 0 without a weapon or an owner.
    virtual float CurrentAngleRelative() const;
    eng::Quaternion CurrentRotation() const;
    /// The direction to aim at in the Script mode (the enemy AI sets it); kept as given.
    virtual void SetCurrentAim(eng::Vector3 newAim) { _currentAim = newAim; }
    eng::Vector3 CurrentAim() const { return _currentAim; }
    /// Turns the aim by this many degrees for the current frame.
    void AddAdditionalAngle(float addedAngle) override { _additionalAngle += addedAngle; }
    virtual void ResetAdditionalAngle() { _additionalAngle = 0.0f; }
    float AdditionalAngle() const { return _additionalAngle; }
    eng::Ref<eng::GameObject> ReticleInstance() const { return _reticle; }

    virtual void Initialization();
    /// Reads this frame's aim and target from the aim control.
    virtual void GetCurrentAim();

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    virtual void DetermineWeaponRotation();
    virtual void RotateWeapon(eng::Quaternion newRotation);
    virtual void InitializeReticle();
    virtual void MoveReticle();
    /// The system pointer shows exactly while the game is paused or when not replaced.
    virtual void HideMousePointer();

    /// The allowed angle closest to `angle`.
    float Snap(float angle) const;
    /// The weapon's own transform, looked up once.
    eng::Transform& OwnTransform();

    float _currentAngle = 0.0f;
    eng::Vector3 _currentAim = eng::Vector3::zero();
    float _additionalAngle = 0.0f;
    eng::Ref<combat::Weapon> _weapon;
    eng::Vector3 _aim = eng::Vector3::zero();
    eng::Vector3 _aimTarget = eng::Vector3::zero();
    eng::Quaternion _lookRotation = eng::Quaternion::identity();
    std::vector<float> _possibleAngleValues;
    eng::Vector3 _mousePosition = eng::Vector3::zero();
    eng::Quaternion _initialRotation = eng::Quaternion::identity();
    eng::Ref<character::CharacterGravity> _characterGravity;
    eng::Ref<eng::GameObject> _reticle;
    RefCache<combat::Weapon> _weaponCache;
    RefCache<character::Character> _ownerCache;
    RefCache<character::IInputManager> _inputCache;
    RefCache<character::CharacterGravity> _gravityCache;
    eng::Ref<eng::Transform> _ownTransform;
    RefCache<eng::Transform> _ownTransformCache;
    // The last aim's angle and the last angle's rotation, kept while the aim holds still (both are
    // pure functions of their input, compared bit for bit).
    eng::Vector2 _angleOf;
    float _aimAngle = 0.0f;
    bool _aimAngleKnown = false;
    float _rotationOf = 0.0f;
    eng::Quaternion _rotationAtAngle = eng::Quaternion::identity();
    bool _rotationKnown = false;
    // What the last frame that left the rotation as it was turned from and toward.
    struct HeldPose {
        bool parented = false;
        eng::Quaternion parentRotation = eng::Quaternion::identity();
        eng::Quaternion localRotation = eng::Quaternion::identity();
        eng::Quaternion target = eng::Quaternion::identity();
        float speed = 0.0f;
        float step = 0.0f;
    };
    static bool Same(const HeldPose& a, const HeldPose& b);
    HeldPose _held;
    bool _heldKnown = false;
};

}  // namespace combat
