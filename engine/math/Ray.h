#pragma once

#include "engine/math/Vector3.h"

namespace eng {

// Half-line from an origin; the direction is normalised whenever it is set. A default ray has a
// zero origin and a zero direction.
class Ray {
public:
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : m_origin(origin), m_direction(direction.normalized()) {}

    constexpr const Vector3& origin() const { return m_origin; }
    constexpr const Vector3& direction() const { return m_direction; }
    constexpr void SetOrigin(const Vector3& origin) { m_origin = origin; }
    void SetDirection(const Vector3& direction) { m_direction = direction.normalized(); }

    constexpr Vector3 GetPoint(float distance) const { return m_origin + m_direction * distance; }

private:
    Vector3 m_origin;
    Vector3 m_direction;
};

}  // namespace eng
