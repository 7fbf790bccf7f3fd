#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/PhysicsMaterial2D.h"

namespace eng {

class Rigidbody2D;

namespace detail {
struct ColliderProxy2D;

// A collider's outline in its object's local space (offset applied), before scale and pose.
struct LocalShape2D {
    enum class Kind { None, Circle, Box, Edge, Polygon };
    Kind kind = Kind::None;
    Vector2 center = Vector2::zero();         // circle
    float radius = 0.0f;                      // circle
    std::vector<std::vector<Vector2>> paths;  // box: one path of 4; edge: one polyline; polygon: outlines
};
}  // namespace detail

/// Base of the 2D colliders. A disabled collider, one on an inactive object and one whose body is not
/// simulated are invisible to queries, triggers and contacts.
class Collider2D : public Behaviour {
    ENG_OBJECT(Collider2D, Behaviour)
public:
    ~Collider2D() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    Vector2 offset() const { return _offset; }
    void SetOffset(const Vector2& value);
    /// World-space box around the shape (no solver skin), current after any transform change.
    Bounds bounds() const;
    /// The nearest Rigidbody2D on this object or an ancestor.
    Ref<Rigidbody2D> attachedRigidbody() const;
    Ref<PhysicsMaterial2D> sharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(Ref<PhysicsMaterial2D> value) { _sharedMaterial = value; }
    /// Whether the world point lies in (or on) the shape; false when the collider is not eligible.
    bool OverlapPoint(const Vector2& point) const;

    /// Internal: the outline in local space.
    virtual detail::LocalShape2D LocalShape() const = 0;
    /// Internal: the same outline written into `out`, reusing its storage where the collider can.
    virtual void FillLocalShape(detail::LocalShape2D& out) const;
    /// Internal: the shape changed; the world rebuilds it before the next query or step.
    void MarkShapeChanged();
    detail::ColliderProxy2D* proxy() const { return _proxy; }
    void SetProxy(detail::ColliderProxy2D* proxy) { _proxy = proxy; }

protected:
    Collider2D() = default;

private:
    bool _isTrigger = false;
    Vector2 _offset = Vector2::zero();
    Ref<PhysicsMaterial2D> _sharedMaterial;
    detail::ColliderProxy2D* _proxy = nullptr;

public:
    ENG_FIELDS(_isTrigger, _offset, _sharedMaterial)
};

}  // namespace eng
