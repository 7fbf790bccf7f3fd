/*
 * Draws a two-point line from the weapon to the first 2D collider in its way, or to the full laser
 * length. Every frame the start and direction are worked out for an unrotated weapon, mirrored if
 * it is flipped, and then turned with the transform.
 */
#include "combat/weapons/WeaponLaserSight.h"

#include "combat/weapons/Weapon.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "foundation/MathHelpers.h"

namespace combat {

namespace {

constexpr const char* kNoWeaponWarning = "WeaponLaserSight needs a Weapon on its object";

}  // namespace

void WeaponLaserSight::Start() { Initialization(); }

// Adds a new line renderer on each call, so it should run once. A missing weapon only logs a
// warning here; ShootLaser then draws nothing.
void WeaponLaserSight::Initialization() {
    _weapon = GetComponent<Weapon>();
    if (_weapon == nullptr) eng::Debug::LogWarning(kNoWeaponWarning, gameObject());
    _line = gameObject()->AddComponent<eng::LineRenderer>();
    _line->SetShadowCastingMode(eng::ShadowCastingMode::Off);
    _line->SetReceiveShadows(true);
    _line->SetStartWidth(LaserWidth.x);
    _line->SetEndWidth(LaserWidth.y);
    _line->SetMaterial(LaserMaterial);
}

void WeaponLaserSight::Update() { ShootLaser(); }

void WeaponLaserSight::ShootLaser() {
    const Weapon* weapon = _weaponCache.From(_weapon);
    eng::LineRenderer* line = _lineCache.From(_line);
    if (weapon == nullptr || line == nullptr) return;
    const bool left = weapon->Flipped();
    _direction = left ? eng::Vector3::left() : eng::Vector3::right();
    eng::Vector3 offset = RaycastOriginOffset;
    // The muzzle offset is mirrored with the direction: (0.5, 0.1) becomes (-0.5, 0.1).
    if (left) offset.x = -offset.x;
    const eng::Transform* cached = _ownTransformCache.From(_ownTransform);
    if (cached == nullptr) {
        _ownTransform = transform();
        cached = _ownTransformCache.From(_ownTransform);
    }
    const eng::Transform& own = *cached;
    const eng::Vector3 pivot = own.position();
    const eng::Quaternion rotation = own.rotation();
    const eng::Vector3 start = pivot + offset;
    // Turning about the pivot carries the offset along: pivot (2, 0), offset (1, 0) and a quarter
    // turn anticlockwise give (2, 1).
    _origin = foundation::MathHelpers::RotatePointAroundPivot(start, pivot, rotation);
    const eng::Vector3 along = rotation * _direction;
    const eng::RaycastHit2D hit = eng::Physics2D::Raycast({_origin.x, _origin.y}, {along.x, along.y},
                                                          LaserMaxDistance, LaserCollisionMask);
    if (hit) {
        // The 2D hit has no depth, so the origin's z keeps the line flat.
        _destination = {hit.point.x, hit.point.y, _origin.z};
    } else {
        // Measured from the unrotated start, then turned with the weapon like the origin.
        _destination = foundation::MathHelpers::RotatePointAroundPivot(start + _direction * LaserMaxDistance,
                                                                       pivot, rotation);
    }
    // Both points must exist before they are set below.
    if (line->positionCount() != 2) line->SetPositionCount(2);
    line->SetPosition(0, _origin);
    line->SetPosition(1, _destination);
}

// Switches only the drawing; ShootLaser does not look at this flag.
void WeaponLaserSight::LaserActive(bool laserActive) {
    if (eng::LineRenderer* line = _line.Get()) line->SetEnabled(laserActive);
}

}  // namespace combat
