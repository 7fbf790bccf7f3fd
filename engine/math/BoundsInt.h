/*
 * Stores an integer box as one corner plus a signed size and derives everything else on demand.
 * The setters store their values unchecked, so a negative size is legal; min() and max() sort the
 * two corners on each call, and Contains builds on them.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace eng {

// Integer box from a corner position and a size. min and max are ordered per axis (a negative size
// extends below the position); Contains includes min and excludes max.
class BoundsInt {
public:
    constexpr BoundsInt() = default;
    constexpr BoundsInt(const Vector3Int& position, const Vector3Int& size)
        : m_position(position), m_size(size) {}
    constexpr BoundsInt(int x, int y, int z, int sizeX, int sizeY, int sizeZ)
        : m_position(x, y, z), m_size(sizeX, sizeY, sizeZ) {}

    constexpr const Vector3Int& position() const { return m_position; }
    constexpr const Vector3Int& size() const { return m_size; }
    constexpr void SetPosition(const Vector3Int& position) { m_position = position; }
    constexpr void SetSize(const Vector3Int& size) { m_size = size; }

    // Position 5 with size -2 puts the other corner at 3, so this axis gives min 3 and max 5.
    constexpr Vector3Int min() const {
        const Vector3Int corner = m_position + m_size;
        return {Mathf::Min(m_position.x, corner.x), Mathf::Min(m_position.y, corner.y),
                Mathf::Min(m_position.z, corner.z)};
    }
    constexpr Vector3Int max() const {
        const Vector3Int corner = m_position + m_size;
        return {Mathf::Max(m_position.x, corner.x), Mathf::Max(m_position.y, corner.y),
                Mathf::Max(m_position.z, corner.z)};
    }
    // Halving in float keeps the half of odd sizes: position 0 with size 3 gives 1.5.
    constexpr Vector3 center() const {
        return {static_cast<float>(m_position.x) + static_cast<float>(m_size.x) / 2.0f,
                static_cast<float>(m_position.y) + static_cast<float>(m_size.y) / 2.0f,
                static_cast<float>(m_position.z) + static_cast<float>(m_size.z) / 2.0f};
    }
    // Swapped arguments are kept as a negative size, which min() and max() put back in order.
    constexpr void SetMinMax(const Vector3Int& min, const Vector3Int& max) {
        m_position = min;
        m_size = max - min;
    }

    // An axis of size 0 has lo equal to hi, so such a box contains no point.
    constexpr bool Contains(const Vector3Int& p) const {
        const Vector3Int lo = min();
        const Vector3Int hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x < hi.x && p.y < hi.y && p.z < hi.z;
    }

    // Compares the stored form, not the covered region: on one axis, position 0 size 2 differs
    // from position 2 size -2.
    friend constexpr bool operator==(const BoundsInt& a, const BoundsInt& b) {
        return a.m_position == b.m_position && a.m_size == b.m_size;
    }
    friend constexpr bool operator!=(const BoundsInt& a, const BoundsInt& b) { return !(a == b); }

private:
    Vector3Int m_position;
    Vector3Int m_size;
};

}  // namespace eng
