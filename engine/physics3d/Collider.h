#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/PhysicMaterial.h"
#include "engine/physics3d/internal/Shape3D.h"

namespace eng {

class Rigidbody;

/// Base of the 3D colliders. Each follows its object's position, rotation and lossy scale; queries,
/// triggers and contacts see enabled colliders on active objects.
class Collider : public Behaviour {
    ENG_OBJECT(Collider, Behaviour)
public:
    bool isTrigger() const { return _isTrigger; }
    /// A kind that cannot be a trigger in its current setting refuses `true` with an error.
    void SetIsTrigger(bool value);
    Ref<PhysicMaterial> sharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(Ref<PhysicMaterial> value) { _sharedMaterial = value; }

    /// World-space box around the shape.
    Bounds bounds() const;
    /// The nearest Rigidbody on this object or an ancestor.
    Ref<Rigidbody> attachedRigidbody() const;
    /// The point of the shape nearest to `point`: the point itself when it is inside.
    Vector3 ClosestPoint(const Vector3& point) const;

    /// Internal: the shape in world space as the transform is now.
    virtual void FillWorldShape(detail::Shape3D& out) const = 0;
    /// Internal: the world shape and its box, kept until the transform or a shape setting changes.
    const detail::Shape3D& worldShape() const;
    const Bounds& worldBounds() const;
    /// Internal: bumped by every shape-setting and trigger change of any collider.
    static std::uint64_t settingsEpoch();
    /// Internal: whether the world shape follows the transform and setters only (see keepsShape).
    bool shapeIsKept() const { return keepsShape(); }

protected:
    Collider() = default;
    /// Whether the collider may become a trigger as it is set up now.
    virtual bool CanBeTrigger() const { return true; }
    /// Setters of shape settings call it, so the kept world shape is made again.
    void MarkShapeChanged();
    /// A collider whose settings are plain fields (no setters) makes its shape at every use.
    virtual bool keepsShape() const { return true; }

private:
    void Refresh() const;
    bool _isTrigger = false;
    Ref<PhysicMaterial> _sharedMaterial;
    std::uint64_t _shapeVersion = 0;
    mutable detail::Shape3D _shape;
    mutable Bounds _bounds;
    mutable std::uint64_t _shapeStamp = 0;
    mutable std::uint64_t _seenVersion = 0;
    mutable bool _shapeKept = false;

public:
    ENG_FIELDS(_isTrigger, _sharedMaterial)
};

}  // namespace eng
