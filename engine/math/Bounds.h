#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace eng {

// Axis-aligned box as centre and half size. The default box sits at the origin with size 0.
class Bounds {
public:
    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center, const Vector3& size) : m_center(center), m_extents(size * 0.5f) {}

    constexpr const Vector3& center() const { return m_center; }
    constexpr const Vector3& extents() const { return m_extents; }
    constexpr Vector3 size() const { return m_extents * 2.0f; }
    constexpr Vector3 min() const { return m_center - m_extents; }
    constexpr Vector3 max() const { return m_center + m_extents; }

    constexpr void SetCenter(const Vector3& center) { m_center = center; }
    constexpr void SetExtents(const Vector3& extents) { m_extents = extents; }
    constexpr void SetSize(const Vector3& size) { m_extents = size * 0.5f; }
    // Keeps the opposite corner.
    constexpr void SetMin(const Vector3& min) { SetMinMax(min, max()); }
    constexpr void SetMax(const Vector3& max) { SetMinMax(min(), max); }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        m_extents = (max - min) * 0.5f;
        m_center = min + m_extents;
    }

    // Grows to include the point (the default box encapsulating (2, -1, 0) spans (0, -1, 0)..(2, 0, 0)).
    constexpr void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr void Encapsulate(const Bounds& bounds) {
        Encapsulate(bounds.m_center - bounds.m_extents);
        Encapsulate(bounds.m_center + bounds.m_extents);
    }
    // Adds `amount` to the size on every axis (half on each side).
    constexpr void Expand(float amount) {
        const float half = amount * 0.5f;
        m_extents += Vector3(half, half, half);
    }
    constexpr void Expand(const Vector3& amount) { m_extents += amount * 0.5f; }

    // Inclusive on every face.
    constexpr bool Contains(const Vector3& point) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
    // The point itself when inside, else the nearest point on the surface.
    constexpr Vector3 ClosestPoint(const Vector3& point) const {
        return Vector3::Min(Vector3::Max(point, min()), max());
    }
    // Squared distance from the point to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& point) const {
        const Vector3 d = point - ClosestPoint(point);
        return d.sqrMagnitude();
    }
    // Touching boxes intersect.
    constexpr bool Intersects(const Bounds& other) const {
        const Vector3 aMin = min(), aMax = max(), bMin = other.min(), bMax = other.max();
        return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y &&
               aMin.z <= bMax.z && aMax.z >= bMin.z;
    }

    // True when the ray enters or starts inside the box; distance is how far along the ray it
    // enters (0 when the origin is inside or on a miss).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float distance = 0.0f;
        return IntersectRay(ray, distance);
    }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.m_center == b.m_center && a.m_extents == b.m_extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

private:
    Vector3 m_center;
    Vector3 m_extents;
};

}  // namespace eng
