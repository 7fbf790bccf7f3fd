/*
 * Describes a float rectangle by one corner and a size, and derives the far edges and the centre
 * from them on demand, so there is no cached edge to keep in step. Nothing here rejects or
 * reorders a negative size: constructors and setters store it as given, and then xMax() is less
 * than xMin(). The one-argument Contains matches no point in that case; the overloads with
 * allowInverse are there for such rectangles.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

// Axis-aligned rectangle from (x, y) with a width and height. The edge setters keep the opposite
// edge; Contains includes the min edges and excludes the max edges.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    // A max below its min is kept as a negative size: xmin 5 and xmax 2 give width -3.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }

    constexpr void SetPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    constexpr void SetSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    // Moves the rectangle, keeping its size.
    constexpr void SetCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    constexpr void SetXMin(float value) {
        // The far edge depends on x, so it has to be read before x changes. With x = 2 and width =
        // 6, a new min of 5 gives width 3 and leaves the far edge at 8; a new min of 10 gives
        // width -2.
        const float oldXMax = xMax();
        x = value;
        width = oldXMax - x;
    }
    constexpr void SetYMin(float value) {
        const float oldYMax = yMax();
        y = value;
        height = oldYMax - y;
    }
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }
    constexpr void SetMin(const Vector2& v) {
        SetXMin(v.x);
        SetYMin(v.y);
    }
    constexpr void SetMax(const Vector2& v) {
        SetXMax(v.x);
        SetYMax(v.y);
    }

    constexpr bool Contains(const Vector2& p) const {
        // Half-open edges mean that a point on the border shared by two adjoining rectangles
        // belongs to just one of them. A zero width or height contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // With allowInverse, a negative width or height spans (x + width, x] instead.
    constexpr bool Contains(const Vector2& p, bool allowInverse) const {
        if (!allowInverse) return Contains(p);
        // For a negative width xMin() is the larger edge, so the comparisons swap. With x = 10 and
        // width = -4 this accepts 10 but not 6: the edge at x stays the included one.
        const bool inX = width < 0.0f ? (p.x <= xMin() && p.x > xMax()) : (p.x >= xMin() && p.x < xMax());
        const bool inY = height < 0.0f ? (p.y <= yMin() && p.y > yMax()) : (p.y >= yMin() && p.y < yMax());
        return inX && inY;
    }

    // Strict: rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        // Spans 0 to 4 and 4 to 8 fail because 4 > 4 is false. A zero-width span strictly inside
        // the other still passes, although Contains accepts no point of it.
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
               other.yMin() < yMax();
    }
    // With allowInverse, negative sizes are flipped first.
    constexpr bool Overlaps(const Rect& other, bool allowInverse) const {
        if (!allowInverse) return Overlaps(other);
        return Ordered().Overlaps(other.Ordered());
    }

    // Point at normalised coordinates, each clamped to [0, 1].
    static constexpr Vector2 NormalizedToPoint(const Rect& r, const Vector2& normalized) {
        return {Mathf::Lerp(r.x, r.xMax(), normalized.x), Mathf::Lerp(r.y, r.yMax(), normalized.y)};
    }
    // Normalised coordinates of a point, each clamped to [0, 1].
    static constexpr Vector2 PointToNormalized(const Rect& r, const Vector2& point) {
        return {Mathf::InverseLerp(r.x, r.xMax(), point.x), Mathf::InverseLerp(r.y, r.yMax(), point.y)};
    }

    // Exact.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        // Compares the stored fields, so two rectangles covering the same area with opposite size
        // signs are unequal.
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

private:
    // Copy covering the same area with non-negative sizes: x = 10, width = -4 becomes x = 6, width
    // = 4. The corner must move before the sign flips, since it needs the negative width.
    constexpr Rect Ordered() const {
        Rect r = *this;
        if (r.width < 0.0f) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0.0f) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }
};

}  // namespace eng
