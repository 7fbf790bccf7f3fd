#pragma once

#include "engine/math/Vector2.h"

namespace eng {

// 2D half-line; the direction is normalised whenever it is set. A default ray has a zero origin
// and a zero direction.
class Ray2D {
public:
    constexpr Ray2D() = default;
    Ray2D(const Vector2& origin, const Vector2& direction)
        : m_origin(origin), m_direction(direction.normalized()) {}

    constexpr const Vector2& origin() const { return m_origin; }
    constexpr const Vector2& direction() const { return m_direction; }
    constexpr void SetOrigin(const Vector2& origin) { m_origin = origin; }
    void SetDirection(const Vector2& direction) { m_direction = direction.normalized(); }

    constexpr Vector2 GetPoint(float distance) const { return m_origin + m_direction * distance; }

private:
    Vector2 m_origin;
    Vector2 m_direction;
};

}  // namespace eng
