/*
 * Holds the settings of the sphere, box and capsule shapes, which the base class turns into world
 * shapes through FillWorldShape. Each setter stores its value first and then calls
 * MarkShapeChanged, which raises the collider's shape version and the shared epoch. A new setter
 * has to do the same, or the kept world shape would stay stale. Writing an equal value still
 * counts as a change.
 */
#pragma once

#include "engine/physics3d/Collider.h"

namespace eng {

/// The radius scales with the largest absolute component of the lossy scale.
class SphereCollider : public Collider {
    ENG_OBJECT(SphereCollider, Collider)
public:
    SphereCollider() = default;
    float radius() const { return _radius; }
    void SetRadius(float value) {
        _radius = value;
        MarkShapeChanged();
    }
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& value) {
        _center = value;
        MarkShapeChanged();
    }
    void FillWorldShape(detail::Shape3D& out) const override;

private:
    float _radius = 0.5f;
    Vector3 _center = Vector3::zero();

public:
    ENG_FIELDS(_radius, _center)
};

class BoxCollider : public Collider {
    ENG_OBJECT(BoxCollider, Collider)
public:
    BoxCollider() = default;
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& value) {
        _size = value;
        MarkShapeChanged();
    }
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& value) {
        _center = value;
        MarkShapeChanged();
    }
    void FillWorldShape(detail::Shape3D& out) const override;

private:
    Vector3 _size = Vector3::one();
    Vector3 _center = Vector3::zero();

public:
    ENG_FIELDS(_size, _center)
};

/// `direction` 0, 1 or 2: the axis (x, y, z) the capsule's height runs along.
class CapsuleCollider : public Collider {
    ENG_OBJECT(CapsuleCollider, Collider)
public:
    CapsuleCollider() = default;
    float radius() const { return _radius; }
    // Changes the radius alone: on a new capsule SetRadius(1.5) leaves the height at 2, less than
    // the diameter of 3.
    void SetRadius(float value) {
        _radius = value;
        MarkShapeChanged();
    }
    float height() const { return _height; }
    void SetHeight(float value) {
        _height = value;
        MarkShapeChanged();
    }
    int direction() const { return _direction; }
    // Stores the number as given, so the caller has to keep it to 0, 1 or 2.
    void SetDirection(int value) {
        _direction = value;
        MarkShapeChanged();
    }
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& value) {
        _center = value;
        MarkShapeChanged();
    }
    void FillWorldShape(detail::Shape3D& out) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    // The default, 1, stands the capsule upright along y.
    int _direction = 1;
    Vector3 _center = Vector3::zero();

public:
    ENG_FIELDS(_radius, _height, _direction, _center)
};

namespace detail {
/// A capsule along `direction` through the object's pose, radius and height scaled as the colliders do.
void FillCapsule(const Collider& collider, const Vector3& center, float radius, float height, int direction,
                 Shape3D& out);
}  // namespace detail

}  // namespace eng
