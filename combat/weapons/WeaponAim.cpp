/*
 * Once per frame this turns an aim source into an angle and eases the weapon's transform towards
 * it. GetCurrentAim fills _aim, _aimTarget and, for the pointer, _mousePosition;
 * DetermineWeaponRotation turns them into a snapped, offset and clamped angle; RotateWeapon writes
 * the transform. MoveReticle comes last because it uses the _lookRotation and _mousePosition of
 * the same pass. While the owner faces left the aim is negated, so angles are relative to the
 * weapon's mirrored side. Angles, rotations and held poses are remembered and compared bit for bit
 * to skip repeated work.
 */
#include "combat/weapons/WeaponAim.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/abilities/CharacterGravity.h"
#include "combat/weapons/Weapon.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "flow/GameManager.h"
#include "foundation/MathHelpers.h"

namespace combat {

using eng::Vector3;

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

// The pause flag as read in one frame, shared by every aim.
struct PauseReading {
    // Starts at -1 so that the first call takes a reading even in frame 0.
    int frame = -1;
    bool paused = false;
};
eng::StaticState<PauseReading> g_pauseReading;

// Read without creating a manager: a scene without one is not paused. Looked up once a frame, since
// a scene without a manager costs a search of every object.
bool GamePaused() {
    PauseReading& reading = *g_pauseReading;
    const int frame = eng::Time::frameCount();
    if (reading.frame != frame) {
        const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance();
        reading = {frame, manager != nullptr && manager->Paused};
    }
    return reading.paused;
}

Vector3 Axes(const eng::Vector2& axes) { return {axes.x, axes.y, 0.0f}; }

// Stricter than ==, which treats 0.0 and -0.0 as equal: atan2 gives 180 degrees for (-1, 0.0) but
// -180 for (-1, -0.0), so a cached angle may only be reused for identical bits. A NaN also matches
// itself here.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameBits(const eng::Quaternion& a, const eng::Quaternion& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

// Whether setting the world rotation `rotation` would store what the transform holds already (the
// transform keeps a normalised local rotation).
bool Holds(const eng::Transform& transform, const eng::Quaternion& rotation) {
    const eng::Transform* parent = transform.parentUnchecked();
    // World rotation is parent times local, so the inverse of the parent's rotation in front
    // yields the local one to compare.
    const eng::Quaternion local =
        parent == nullptr ? rotation : eng::Quaternion::Inverse(parent->rotation()) * rotation;
    return SameBits(eng::Quaternion::Normalize(local), transform.localRotation());
}

}  // namespace

// Every input of RotateWeapon's result must be compared here; one left out would let a changed
// pose pass as held. A new frame time changes step, which only costs a recalculation.
bool WeaponAim::Same(const HeldPose& a, const HeldPose& b) {
    return a.parented == b.parented && SameBits(a.parentRotation, b.parentRotation) &&
           SameBits(a.localRotation, b.localRotation) && SameBits(a.target, b.target) &&
           SameBits(a.speed, b.speed) && SameBits(a.step, b.step);
}

void WeaponAim::Start() { Initialization(); }

void WeaponAim::Initialization() {
    _weapon = GetComponent<Weapon>();
    // Gravity is fetched only here and only through the owner, so the weapon needs its owner
    // before this runs for gravity to affect the aim.
    if (const Weapon* weapon = _weapon.Get(); weapon != nullptr && weapon->Owner() != nullptr) {
        _characterGravity = weapon->Owner()->GetComponent<character::CharacterGravity>();
    }
    // Both -180 and 180 are listed because they are the same direction reached from two sides: 170
    // snaps to 180 and -170 to -180. The table is built for the mode set at this moment; Free
    // leaves it untouched.
    if (RotationMode == RotationModes::Strict4Directions) {
        _possibleAngleValues = {-180.0f, -90.0f, 0.0f, 90.0f, 180.0f};
    } else if (RotationMode == RotationModes::Strict8Directions) {
        _possibleAngleValues = {-180.0f, -135.0f, -90.0f, -45.0f, 0.0f, 45.0f, 90.0f, 135.0f, 180.0f};
    }
    _initialRotation = transform()->rotation();
    InitializeReticle();
}

float WeaponAim::CurrentAngleRelative() const {
    const Weapon* weapon = _weapon.Get();
    if (weapon == nullptr || weapon->Owner() == nullptr) return 0.0f;
    return weapon->Owner()->IsFacingRight() ? _currentAngle : -_currentAngle;
}

eng::Quaternion WeaponAim::CurrentRotation() const { return transform()->rotation(); }

eng::Transform& WeaponAim::OwnTransform() {
    if (eng::Transform* own = _ownTransformCache.From(_ownTransform)) return *own;
    _ownTransform = transform();
    return *_ownTransformCache.From(_ownTransform);
}

// Without a weapon the whole pass is skipped, the reticle and the mouse pointer included.
void WeaponAim::Update() {
    if (_weaponCache.From(_weapon) == nullptr) return;
    GetCurrentAim();
    DetermineWeaponRotation();
    MoveReticle();
    HideMousePointer();
}

// Clears the offset after the rotation has used it, so additions do not pile up over frames; a
// lasting offset has to be added again each frame.
void WeaponAim::LateUpdate() { ResetAdditionalAngle(); }

// Each early return leaves the previous _aim and _aimTarget in place, so the weapon goes on
// turning towards its last aim. A missing input manager stops a player in every mode, but other
// characters only in the two movement modes.
void WeaponAim::GetCurrentAim() {
    const Weapon* weapon = _weaponCache.From(_weapon);
    if (weapon == nullptr) return;
    const character::Character* ownerPointer = _ownerCache.From(weapon->Owner());
    if (ownerPointer == nullptr) return;
    const character::Character& owner = *ownerPointer;
    const character::IInputManager* input = _inputCache.From(owner.LinkedInputManager());
    if (owner.CharacterType == character::CharacterTypes::Player && input == nullptr) return;
    const bool facingRight = owner.IsFacingRight();
    const Vector3 position = OwnTransform().position();
    character::CharacterGravity* gravity = _gravityCache.From(_characterGravity);
    switch (AimControl) {
        case AimControls::Off:
            _aim = gravity != nullptr ? gravity->transform()->right() : Vector3::right();
            _aimTarget = _aim;
            break;
        case AimControls::PrimaryMovement:
        case AimControls::SecondaryMovement: {
            if (input == nullptr) return;
            const bool primary = AimControl == AimControls::PrimaryMovement;
            _aim = Axes(primary ? input->PrimaryMovement() : input->SecondaryMovement());
            // Facing left, a stick pushed to (-1, 0) becomes (1, 0) and gives angle 0, straight
            // ahead for the mirrored weapon.
            if (!facingRight) _aim = -_aim;
            _aimTarget = facingRight ? position + _aim : _aim - position;
            // Only the primary axes follow gravity. The target above was taken before this turn
            // and stays unrotated.
            if (primary && gravity != nullptr) {
                _aim = foundation::MathHelpers::RotatePointAroundPivot(_aim, Vector3::zero(),
                                                                       gravity->GravityAngle());
                if (gravity->ShouldReverseInput()) _aim = -_aim;
            }
            break;
        }
        case AimControls::Mouse: {
            const eng::Camera* camera = eng::Camera::main().Get();
            if (camera == nullptr) return;
            _mousePosition = eng::Input::mousePosition();
            // A screen point has no depth of its own, so one is set before the conversion. The z
            // of the result is then replaced by the weapon's, which keeps the aim flat.
            _mousePosition.z = kPointerDepth;
            _aimTarget = camera->ScreenToWorldPoint(_mousePosition);
            _aimTarget.z = position.z;
            // Facing left with the weapon at (0, 0) and the pointer at (-3, 3), the aim is (3,
            // -3), an angle of -45.
            _aim = facingRight ? _aimTarget - position : position - _aimTarget;
            break;
        }
        case AimControls::Script:
            // A copy for this pass: the given direction is kept, whoever sets it and how often.
            _aim = facingRight ? _currentAim : -_currentAim;
            _aimTarget = _aim - position;
            break;
    }
}

// Needs a filled table, which the caller checks. On a tie the earlier, lower entry stays: with
// four directions 45 snaps to 0 and -45 to -90.
float WeaponAim::Snap(float angle) const {
    float closest = _possibleAngleValues.front();
    for (const float allowed : _possibleAngleValues) {
        if (std::abs(allowed - angle) < std::abs(closest - angle)) closest = allowed;
    }
    return closest;
}

void WeaponAim::DetermineWeaponRotation() {
    const Weapon* weapon = _weaponCache.From(_weapon);
    const character::Character* owner = weapon != nullptr ? _ownerCache.From(weapon->Owner()) : nullptr;
    const bool facingRight = owner == nullptr || owner->IsFacingRight();
    // An idle stick gives a zero aim, which has no angle, and takes the resting path below.
    if (_aim != Vector3::zero() && _aimTarget != Vector3::zero()) {
        if (!_aimAngleKnown || !SameBits(_angleOf.x, _aim.x) || !SameBits(_angleOf.y, _aim.y)) {
            _angleOf = {_aim.x, _aim.y};
            _aimAngle = std::atan2(_aim.y, _aim.x) * kRadiansToDegrees;
            _aimAngleKnown = true;
        }
        float angle = _aimAngle;
        // The order matters: the offset comes after snapping, so it can leave the grid (50 snaps
        // to 45 in eight directions, plus 10 is 55), and the clamp comes last, so the limits hold
        // for the offset too.
        if (RotationMode != RotationModes::Free && !_possibleAngleValues.empty()) angle = Snap(angle);
        angle += _additionalAngle;
        // Limits of -30 to 60 become -60 to 30 when facing left.
        angle = facingRight ? eng::Mathf::Clamp(angle, MinimumAngle, MaximumAngle)
                            : eng::Mathf::Clamp(angle, -MaximumAngle, -MinimumAngle);
        _currentAngle = angle;
        if (!_rotationKnown || !SameBits(_rotationOf, angle)) {
            _rotationOf = angle;
            _rotationAtAngle = eng::Quaternion::Euler(0.0f, 0.0f, angle);
            _rotationKnown = true;
        }
        _lookRotation = _rotationAtAngle;
        RotateWeapon(_lookRotation);
        return;
    }
    // At rest the weapon returns to gravity's rotation, or to its starting one without gravity.
    // _lookRotation keeps the last aimed value.
    _currentAngle = 0.0f;
    const character::CharacterGravity* gravity = _gravityCache.From(_characterGravity);
    RotateWeapon(gravity != nullptr ? gravity->transform()->rotation() : _initialRotation);
}

void WeaponAim::RotateWeapon(eng::Quaternion newRotation) {
    if (GamePaused()) return;
    eng::Transform& own = OwnTransform();
    // The step is the share of the remaining turn covered this frame: speed 10 at 0.02 seconds
    // gives 0.2, so the turn slows as it nears the target.
    const float step = WeaponRotationSpeed * eng::Time::deltaTime();
    const eng::Transform* parent = own.parentUnchecked();
    const eng::Quaternion parentRotation =
        parent != nullptr ? parent->rotation() : eng::Quaternion::identity();
    const HeldPose pose{parent != nullptr, parentRotation,      own.localRotation(),
                        newRotation,       WeaponRotationSpeed, step};
    // The eased rotation and whether it is already held follow from these alone: a frame that asks
    // what the last held frame asked holds again.
    if (_heldKnown && Same(_held, pose)) return;
    const eng::Quaternion rotation =
        WeaponRotationSpeed == 0.0f ? newRotation : eng::Quaternion::Lerp(own.rotation(), newRotation, step);
    // A weapon held on one aim, or eased all the way to it, would write its own rotation again every
    // frame, and tell every lazy reader of the transform that it moved.
    _heldKnown = Holds(own, rotation);
    if (_heldKnown) {
        _held = pose;
        return;
    }
    // Reached only with _heldKnown false, so the next frame works the rotation out afresh.
    own.SetRotation(rotation);
}

void WeaponAim::HideMousePointer() { eng::Cursor::SetVisible(GamePaused() || !ReplaceMousePointer); }

// Parenting comes before placing, so ReticleDistance runs along the weapon's own right axis.
// Without an owner the reticle is not attached to the weapon.
void WeaponAim::InitializeReticle() {
    if (Reticle == nullptr || !DisplayReticle) return;
    _reticle = eng::Instantiate(Reticle);
    const Weapon* weapon = _weapon.Get();
    if (weapon != nullptr && weapon->Owner() != nullptr) _reticle->transform()->SetParent(transform());
    _reticle->transform()->SetLocalPosition(Vector3::right() * ReticleDistance);
}

void WeaponAim::MoveReticle() {
    eng::GameObject* reticle = _reticle.Get();
    if (reticle == nullptr) return;
    // A reticle that rotates but is not at the pointer needs no write here, since as a child it
    // turns with the weapon. One that must not rotate is set upright again every frame for the
    // same reason.
    if (RotateReticle) {
        if (ReticleAtPointer) reticle->transform()->SetRotation(_lookRotation);
    } else {
        reticle->transform()->SetRotation(eng::Quaternion::identity());
    }
    if (ReticleAtPointer && AimControl == AimControls::Mouse) {
        if (const eng::Camera* camera = eng::Camera::main().Get()) {
            Vector3 at = camera->ScreenToWorldPoint(_mousePosition);
            at.z = transform()->position().z;
            reticle->transform()->SetPosition(at);
        }
    }
}

}  // namespace combat
