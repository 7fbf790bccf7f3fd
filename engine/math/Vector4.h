/*
 * Provides float 4D vector arithmetic and completes the conversions between the float vector
 * types. It includes both smaller vectors, so the constructors that shorten a Vector4 to Vector2
 * or Vector3 get their bodies at the end, where every type involved is complete. Distance,
 * MoveTowards, Project and equality are composed from the operators, Dot and sqrMagnitude instead
 * of being written out per component. A change to one of those helpers therefore reaches all of
 * them.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

// Treats the four components alike: w counts in lengths, dot products and comparisons, and has no
// special homogeneous meaning.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w stays 0, not 1. A point meant for a homogeneous transform with translation needs w = 1
    // passed explicitly.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_) {}
    // Missing components are 0.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector4 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                Mathf::NegativeInfinity};
    }

    // Throws std::out_of_range outside 0..3.
    float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                throw std::out_of_range("Vector4 index out of range");
        }
    }
    // The lookup and its range check live in the non-const overload; the result is copied out, so
    // the const vector stays unmodified.
    float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero when the magnitude is at most 1e-5.
    Vector4 normalized() const { return Normalize(*this); }
    // Resolves to the static overload through its argument and overwrites all four components, w
    // included.
    void Normalize() { *this = Normalize(*this); }
    constexpr void Scale(const Vector4& s) {
        x *= s.x;
        y *= s.y;
        z *= s.z;
        w *= s.w;
    }

    // (1, 1, 1, 1) has magnitude 2 and gives 0.5 in each component. Lengths up to 1e-5 give zero,
    // which avoids a division by 0.
    static Vector4 Normalize(const Vector4& v) {
        const float mag = v.magnitude();
        if (mag > 1e-5f) return {v.x / mag, v.y / mag, v.z / mag, v.w / mag};
        return zero();
    }
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    // Clamping t keeps the result between a and b; call LerpUnclamped to extrapolate.
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 to = target - current;
        const float sqrDist = to.sqrMagnitude();
        // A step that reaches the target returns it exactly, without rounding from the formula
        // below. Equal points leave here too, whatever the sign of the step, so the root below is
        // not zero.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        // Evaluated left to right: to is first reduced to unit length, then scaled by the step.
        // From zero to (0, 0, 0, 8) with a step of 2 this gives (0, 0, 0, 2).
        return current + to / std::sqrt(sqrDist) * maxDistanceDelta;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // b need not have unit length, because the factor is divided by its squared length. For a =
    // (3, 4, 0, 0) and b = (2, 0, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0, 0).
    static constexpr Vector4 Project(const Vector4& a, const Vector4& b) {
        const float sqrMag = Dot(b, b);
        // Without this, a zero b would divide 0 by 0 and spread NaN through the result.
        if (sqrMag < Mathf::Epsilon) return zero();
        return b * (Dot(a, b) / sqrMag);
    }

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator*(float d, const Vector4& a) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    // Divides by d directly, with no zero check: d = 0 gives infinities or NaN under IEEE
    // arithmetic.
    friend constexpr Vector4 operator/(const Vector4& a, float d) {
        return {a.x / d, a.y / d, a.z / d, a.w / d};
    }

    constexpr Vector4& operator+=(const Vector4& b) { return *this = *this + b; }
    constexpr Vector4& operator-=(const Vector4& b) { return *this = *this - b; }
    constexpr Vector4& operator*=(float d) { return *this = *this * d; }
    constexpr Vector4& operator/=(float d) { return *this = *this / d; }

    // Approximate: the squared length of the difference is below 9.99999944e-11.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        // The tolerance applies to the distance over all four components together, so a difference
        // in w alone is enough to make vectors unequal.
        return (a - b).sqrMagnitude() < 9.99999944e-11f;
    }
    // Defined as the negation of ==, so it is true when a component is NaN.
    friend constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
};

// Code that shortens a Vector4 needs this header, since the two smaller headers just declare these
// constructors.
constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
// Copies x, y and z without dividing by w: (2, 4, 6, 2) becomes (2, 4, 6). A perspective divide
// has to be done by the caller beforehand.
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

}  // namespace eng
