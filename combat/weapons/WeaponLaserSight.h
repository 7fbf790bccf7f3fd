#pragma once

#include "combat/weapons/RefCache.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace combat {

class Weapon;

/// Draws a laser line from the weapon, along its aim, to the first obstacle or LaserMaxDistance away.
class WeaponLaserSight : public eng::MonoBehaviour {
    ENG_COMPONENT(WeaponLaserSight, eng::MonoBehaviour)
public:
    /// Where the laser starts, relative to the weapon when it faces right.
    eng::Vector3 RaycastOriginOffset;
    float LaserMaxDistance = 50.0f;
    eng::LayerMask LaserCollisionMask;
    /// Start and end width.
    eng::Vector2 LaserWidth{0.05f, 0.05f};
    eng::Ref<eng::Material> LaserMaterial;
    ENG_FIELDS(RaycastOriginOffset, LaserMaxDistance, LaserCollisionMask, LaserWidth, LaserMaterial)

    virtual void Initialization();
    /// Shows or hides the line.
    virtual void LaserActive(bool laserActive);

    eng::Ref<eng::LineRenderer> Line() const { return _line; }

protected:
    void Start() override;
    void Update() override;
    virtual void ShootLaser();

    eng::Ref<combat::Weapon> _weapon;
    eng::Vector3 _direction;
    eng::Ref<eng::LineRenderer> _line;
    RefCache<combat::Weapon> _weaponCache;
    RefCache<eng::LineRenderer> _lineCache;
    eng::Ref<eng::Transform> _ownTransform;
    RefCache<eng::Transform> _ownTransformCache;
    eng::Vector3 _origin;
    eng::Vector3 _destination;
};

}  // namespace combat
