/*
 * Provides exact integer 2D vectors, for instance for grid cells, along with a hash that lets them
 * key unordered containers. Arithmetic goes through the wrapping helpers of Numeric.h, while
 * lengths and distances are computed in double and narrowed to float at the end. Conversion to
 * Vector2 is implicit, but the way back goes through FloorToInt, CeilToInt or RoundToInt, so the
 * caller has to choose the rounding. Equality and hash both use the exact components and must stay
 * in step.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector2.h"

namespace eng {

// Integer 2D vector. Equality is exact; arithmetic wraps on overflow like 32-bit integers.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    // Throws std::out_of_range outside 0..1.
    int& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2Int index out of range");
    }
    // Reuses the checked overload. Casting const away is allowed here because the reference is
    // just read and returned as a copy.
    int operator[](int i) const { return const_cast<Vector2Int&>(*this)[i]; }

    constexpr void Set(int newX, int newY) {
        x = newX;
        y = newY;
    }

    // Meaningful as a length while the sum fits in an int, which holds for components within
    // -32767..32767. (50000, 0) wraps to -1794967296, although magnitude() still gives 50000.
    constexpr int sqrMagnitude() const { return WrapAdd(WrapMul(x, x), WrapMul(y, y)); }
    // Computed in double from the exact components, so it does not overflow.
    float magnitude() const {
        const double dx = x;
        const double dy = y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    // Limits each axis on its own, which puts the vector inside the box spanned by min and max.
    constexpr void Clamp(const Vector2Int& min, const Vector2Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }
    constexpr void Scale(const Vector2Int& s) {
        x = WrapMul(x, s.x);
        y = WrapMul(y, s.y);
    }

    static float Distance(const Vector2Int& a, const Vector2Int& b) {
        // The cast comes before the subtraction, so the difference is formed in double: 2147483647
        // - (-1) gives 2147483648 where int would overflow. Casting one operand is enough, as the
        // other is promoted.
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) {
        return {WrapMul(a.x, b.x), WrapMul(a.y, b.y)};
    }
    // Rounds towards negative infinity, unlike a cast: (-0.5, 1.5) gives (-1, 1), and CeilToInt
    // gives (0, 2).
    static Vector2Int FloorToInt(const Vector2& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
    }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static Vector2Int RoundToInt(const Vector2& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
    }

    // Floats hold integers exactly up to 16777216 in size; beyond that, neighbours may merge, as
    // 16777217 becomes 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    friend constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
        return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)};
    }
    friend constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
        return {WrapSub(a.x, b.x), WrapSub(a.y, b.y)};
    }
    friend constexpr Vector2Int operator-(const Vector2Int& a) { return {WrapNeg(a.x), WrapNeg(a.y)}; }
    friend constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) { return Scale(a, b); }
    // d is an int, so a float factor is truncated first: v * 2.5f multiplies by 2. Convert to
    // Vector2 for fractional scaling.
    friend constexpr Vector2Int operator*(const Vector2Int& a, int d) {
        return {WrapMul(a.x, d), WrapMul(a.y, d)};
    }
    friend constexpr Vector2Int operator*(int d, const Vector2Int& a) { return a * d; }
    // Truncating division. Precondition: d != 0.
    friend constexpr Vector2Int operator/(const Vector2Int& a, int d) {
        // (-7, 7) / 2 gives (-3, 3), where flooring would give -4 for the first component.
        return {IntDiv(a.x, d), IntDiv(a.y, d)};
    }

    constexpr Vector2Int& operator+=(const Vector2Int& b) { return *this = *this + b; }
    constexpr Vector2Int& operator-=(const Vector2Int& b) { return *this = *this - b; }
    constexpr Vector2Int& operator*=(int d) { return *this = *this * d; }
    constexpr Vector2Int& operator/=(int d) { return *this = *this / d; }

    friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) {
        return a.x == b.x && a.y == b.y;
    }
    friend constexpr bool operator!=(const Vector2Int& a, const Vector2Int& b) { return !(a == b); }
};

}  // namespace eng

// Specialized outside eng because std::hash belongs to namespace std.
template <>
struct std::hash<eng::Vector2Int> {
    std::size_t operator()(const eng::Vector2Int& v) const noexcept {
        // Packs x into the high and y into the low 32 bits, so distinct vectors give distinct
        // keys. The casts to uint32_t stop sign extension: (1, -1) becomes 0x00000001FFFFFFFF,
        // whereas a sign-extended y would overwrite the half holding x.
        const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
                                   static_cast<std::uint32_t>(v.y);
        return std::hash<std::uint64_t>{}(bits);
    }
};
