/*
 * Describes an integer rectangle by a corner and a size, either of which may run in the negative
 * direction. The edge getters sort the two ends of each axis on every call, and Contains and
 * Overlaps use only those sorted edges, so flipped rectangles need no special flag. Edge
 * arithmetic goes through the wrapping helpers because plain signed overflow is undefined in C++.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

namespace eng {

// Integer rectangle. min and max are ordered (a negative width puts xMin at x + width); Contains
// includes the min edges and excludes the max edges. Edge sums wrap like 32-bit integers.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int width_, int height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr RectInt(const Vector2Int& position, const Vector2Int& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    constexpr Vector2Int position() const { return {x, y}; }
    constexpr Vector2Int size() const { return {width, height}; }
    constexpr Vector2 center() const {
        // Converting before adding avoids integer overflow and keeps the half: x = 0 and width = 3
        // give 1.5. Floats hold integers exactly only up to 2^24, so far larger coordinates are
        // rounded.
        return {static_cast<float>(x) + static_cast<float>(width) / 2.0f,
                static_cast<float>(y) + static_cast<float>(height) / 2.0f};
    }
    // With x = 10 and width = -4 the ends are 10 and 6, so xMin is 6 and xMax is 10.
    constexpr int xMin() const { return Mathf::Min(x, WrapAdd(x, width)); }
    constexpr int yMin() const { return Mathf::Min(y, WrapAdd(y, height)); }
    constexpr int xMax() const { return Mathf::Max(x, WrapAdd(x, width)); }
    constexpr int yMax() const { return Mathf::Max(y, WrapAdd(y, height)); }
    constexpr Vector2Int min() const { return {xMin(), yMin()}; }
    constexpr Vector2Int max() const { return {xMax(), yMax()}; }

    constexpr void SetPosition(const Vector2Int& p) {
        x = p.x;
        y = p.y;
    }
    constexpr void SetSize(const Vector2Int& s) {
        width = s.x;
        height = s.y;
    }
    // The edge setters keep the opposite edge.
    constexpr void SetXMin(int value) {
        // Read before x changes, and already sorted, so x = 10, width = -4 with a new min of 3
        // becomes x = 3, width = 7.
        const int oldXMax = xMax();
        x = value;
        width = WrapSub(oldXMax, x);
    }
    constexpr void SetYMin(int value) {
        const int oldYMax = yMax();
        y = value;
        height = WrapSub(oldYMax, y);
    }
    constexpr void SetXMax(int value) { width = WrapSub(value, x); }
    constexpr void SetYMax(int value) { height = WrapSub(value, y); }
    constexpr void SetMinMax(const Vector2Int& min, const Vector2Int& max) {
        x = min.x;
        y = min.y;
        // Swapped corners are stored as a negative size, and the getters still sort them: 5 and 2
        // give width -3, xMin 2 and xMax 5.
        width = WrapSub(max.x, min.x);
        height = WrapSub(max.y, min.y);
    }

    constexpr bool Contains(const Vector2Int& p) const {
        // With x = 10 and width = -4 this accepts 6 to 9, because the larger edge is the excluded
        // one whatever the sign.
        return p.x >= xMin() && p.y >= yMin() && p.x < xMax() && p.y < yMax();
    }
    // Strict: rectangles that only touch do not overlap.
    constexpr bool Overlaps(const RectInt& other) const {
        return other.xMin() < xMax() && other.xMax() > xMin() && other.yMin() < yMax() &&
               other.yMax() > yMin();
    }

    friend constexpr bool operator==(const RectInt& a, const RectInt& b) {
        // Compares fields, not covered cells: x = 10, width = -4 differs from x = 6, width = 4.
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const RectInt& a, const RectInt& b) { return !(a == b); }
};

}  // namespace eng
