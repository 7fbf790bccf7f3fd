/*
 * Provides exact integer 3D vectors with wrapping arithmetic, together with a hash for unordered
 * containers. Operators and Scale go through the helpers of Numeric.h, whereas magnitude and
 * Distance work in double so that large components do not overflow. Widening from Vector2Int and
 * conversion to Vector3 are implicit; dropping z must be written out as a cast, and coming from
 * Vector3 requires picking a rounding function. Equality compares the same components that the
 * hash mixes, so a change to one must be matched in the other.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace eng {

// Integer 3D vector. Equality is exact; arithmetic wraps on overflow like 32-bit integers.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
    // z keeps its default member value of 0.
    constexpr Vector3Int(int x_, int y_) : x(x_), y(y_) {}
    // z = 0.
    constexpr Vector3Int(const Vector2Int& v) : x(v.x), y(v.y) {}

    static constexpr Vector3Int zero() { return {0, 0, 0}; }
    static constexpr Vector3Int one() { return {1, 1, 1}; }
    static constexpr Vector3Int up() { return {0, 1, 0}; }
    static constexpr Vector3Int down() { return {0, -1, 0}; }
    static constexpr Vector3Int left() { return {-1, 0, 0}; }
    static constexpr Vector3Int right() { return {1, 0, 0}; }
    static constexpr Vector3Int forward() { return {0, 0, 1}; }
    static constexpr Vector3Int back() { return {0, 0, -1}; }

    // Throws std::out_of_range outside 0..2.
    int& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            default:
                throw std::out_of_range("Vector3Int index out of range");
        }
    }
    // Borrows the checked lookup of the non-const overload and returns a copy, so nothing is
    // written through the cast.
    int operator[](int i) const { return const_cast<Vector3Int&>(*this)[i]; }

    constexpr void Set(int newX, int newY, int newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    // Stays a true squared length while components lie within -26754..26754, where the sum is at
    // most 2147329548. Larger values may wrap, even to a negative number, so use magnitude() for
    // them.
    constexpr int sqrMagnitude() const {
        return WrapAdd(WrapAdd(WrapMul(x, x), WrapMul(y, y)), WrapMul(z, z));
    }
    // Computed in double from the exact components, so it does not overflow.
    float magnitude() const {
        // An int converts to double exactly, and three squares of at most 2^62 are far inside its
        // range.
        const double dx = x;
        const double dy = y;
        const double dz = z;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    constexpr void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }
    constexpr void Scale(const Vector3Int& s) {
        x = WrapMul(x, s.x);
        y = WrapMul(y, s.y);
        z = WrapMul(z, s.z);
    }

    static float Distance(const Vector3Int& a, const Vector3Int& b) {
        // Widening before subtracting matters for points at opposite ends of the int range, whose
        // difference does not fit in an int.
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        const double dz = static_cast<double>(a.z) - b.z;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // Together with Max this gives the corners of the box around two points: (1, 5, 0) and (3, 2,
    // 4) have the corners (1, 2, 0) and (3, 5, 4).
    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
        return {WrapMul(a.x, b.x), WrapMul(a.y, b.y), WrapMul(a.z, b.z)};
    }
    // Maps a position to the unit cell containing it, also below zero: (-0.5, 0.5, 2) gives (-1,
    // 0, 2). Truncation would put -0.5 into cell 0.
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    // The same (-0.5, 0.5, 2) gives (0, 1, 2) here.
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }

    // Implicit although float cannot represent every int: above 16777216 in size the components
    // may be rounded.
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // Drops z.
    explicit constexpr operator Vector2Int() const { return {x, y}; }

    friend constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
        return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y), WrapAdd(a.z, b.z)};
    }
    friend constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
        return {WrapSub(a.x, b.x), WrapSub(a.y, b.y), WrapSub(a.z, b.z)};
    }
    friend constexpr Vector3Int operator-(const Vector3Int& a) {
        // Negating through the helper covers the lowest int, whose positive counterpart does not
        // exist in 32 bits.
        return {WrapNeg(a.x), WrapNeg(a.y), WrapNeg(a.z)};
    }
    friend constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) { return Scale(a, b); }
    // A float factor would be truncated to int before multiplying; convert to Vector3 first to
    // scale by a fraction.
    friend constexpr Vector3Int operator*(const Vector3Int& a, int d) {
        return {WrapMul(a.x, d), WrapMul(a.y, d), WrapMul(a.z, d)};
    }
    friend constexpr Vector3Int operator*(int d, const Vector3Int& a) { return a * d; }
    // Truncating division. Precondition: d != 0.
    friend constexpr Vector3Int operator/(const Vector3Int& a, int d) {
        // (-7, 7, 9) / 2 gives (-3, 3, 4): quotients move towards zero on both sides, so cells
        // around the origin are not grouped evenly as they would be by flooring.
        return {IntDiv(a.x, d), IntDiv(a.y, d), IntDiv(a.z, d)};
    }

    constexpr Vector3Int& operator+=(const Vector3Int& b) { return *this = *this + b; }
    constexpr Vector3Int& operator-=(const Vector3Int& b) { return *this = *this - b; }
    constexpr Vector3Int& operator*=(int d) { return *this = *this * d; }
    constexpr Vector3Int& operator/=(int d) { return *this = *this / d; }

    friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const Vector3Int& a, const Vector3Int& b) { return !(a == b); }
};

}  // namespace eng

// Three 32-bit components do not fit in 64 bits, so unlike the hash of Vector2Int this one cannot
// keep every vector distinct. Containers settle collisions with the exact operator==.
template <>
struct std::hash<eng::Vector3Int> {
    std::size_t operator()(const eng::Vector3Int& v) const noexcept {
        // Mixes the components in turn with the golden-ratio constant.
        std::uint64_t h = 0;
        // The order is part of the result: each round depends on the h left by the one before, so
        // swapped components generally hash differently.
        for (const int c : {v.x, v.y, v.z}) {
            // Going through uint32_t zero-extends negative components, so -1 enters as 0xFFFFFFFF.
            const std::uint64_t k = std::hash<std::uint64_t>{}(static_cast<std::uint32_t>(c));
            // The whole sum is formed before the xor and wraps modulo 2^64. The shifts spread
            // earlier components over other bits, and the constant makes a zero component change h
            // even while h is still 0.
            h ^= k + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        // Keeps just the low bits where size_t is narrower than 64 bits.
        return static_cast<std::size_t>(h);
    }
};
