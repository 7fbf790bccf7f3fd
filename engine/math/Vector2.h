/*
 * Provides float 2D vector arithmetic, geometry and smoothing as a plain value type with public
 * components. Static functions hold most of the formulas and return new values, while Set, the
 * member Scale, the member Normalize and the compound operators write in place. Lerp clamps its
 * factor and hands over to LerpUnclamped, SignedAngle builds on Angle, and SmoothDamp relies on
 * ClampMagnitude, Dot and the operators. SmoothDamp carries state between calls in the velocity
 * passed by reference, so the caller must keep that variable from step to step.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace eng {

// Declared, not included: Vector3.h includes this header, and the converting constructors below
// need just the names because they take references.
struct Vector3;
struct Vector4;

// 2D vector. Operators are hidden friends so that a Vector3 argument never converts silently to
// reach one of them (Vector3 * Vector3 must not become a component-wise Vector2 product).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z (and w). Defined in Vector3.h / Vector4.h, which any caller holding one includes.
    constexpr Vector2(const Vector3& v);
    constexpr Vector2(const Vector4& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // Throws std::out_of_range outside 0..1.
    float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index out of range");
    }
    // Returns a copy, so a const vector can be read by index but not written through it.
    float operator[](int i) const {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index out of range");
    }

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    // Enough for comparing lengths, since it skips the square root; compare it with a squared
    // limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Zero when the magnitude is at most 1e-5.
    Vector2 normalized() const { return Normalize(*this); }
    // The one-argument call picks the static overload, so this does not recurse.
    void Normalize() { *this = Normalize(*this); }
    constexpr void Scale(const Vector2& s) {
        x *= s.x;
        y *= s.y;
    }

    // (3, 4) has magnitude 5 and gives (0.6, 0.8). The threshold avoids dividing by a tiny length;
    // a NaN magnitude also fails the test and gives zero.
    static Vector2 Normalize(const Vector2& v) {
        const float mag = v.magnitude();
        if (mag > 1e-5f) return {v.x / mag, v.y / mag};
        return zero();
    }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
    static float Magnitude(const Vector2& v) { return v.magnitude(); }

    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        // Takes one root of the product in place of two separate roots. From (1, 0) to (0, 1) the
        // denominator is 1 and the dot 0, which gives 90 degrees.
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        // Rounding can push the ratio slightly past 1 or -1, where acos would return NaN.
        const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        // Parallel (a flat floor under an upright body): acos(1) is +0, without the call.
        if (dot == 1.0f) return 0.0f;
        return static_cast<float>(std::acos(static_cast<double>(dot))) * Mathf::Rad2Deg;
    }
    // Positive when `to` lies counter-clockwise of `from` (and for collinear vectors).
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The sign comes from the z part of the 3D cross product. From (1, 0) to (0, 1) it is 1,
        // giving +90; with the arguments swapped it is -1, giving -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }

    // Shortens to maxLength; never lengthens.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        // Compares squares, so the root is taken just when shortening. (6, 8) with maxLength 5 has
        // 100 > 25 and becomes (3, 4). An infinite maxLength fails the test and returns v
        // unchanged, which SmoothDamp needs for an unlimited speed.
        const float sqrMag = v.sqrMagnitude();
        if (sqrMag > maxLength * maxLength) {
            const float mag = std::sqrt(sqrMag);
            return {v.x / mag * maxLength, v.y / mag * maxLength};
        }
        return v;
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const float dx = target.x - current.x;
        const float dy = target.y - current.y;
        const float sqrDist = dx * dx + dy * dy;
        // Returning target itself makes arrival exact and prevents overshoot. The zero test also
        // keeps the division below from being 0 / 0 when the step is negative.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        const float dist = std::sqrt(sqrDist);
        // From (0, 0) towards (3, 4) with a step of 1 this gives (0.6, 0.8). A negative step moves
        // away from the target.
        return {current.x + dx / dist * maxDistanceDelta, current.y + dy / dist * maxDistanceDelta};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Expects a unit normal, since its length enters the result squared. (1, -1) against (0, 1)
    // has dot -1 and factor 2, giving (1, 1). Flipping the normal changes nothing because it is
    // used twice.
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
        const float factor = -2.0f * Dot(inNormal, inDirection);
        return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
    }
    // Rotated a quarter turn counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

    // Over this frame's Time::deltaTime(); defined with the clocks in engine/core/Time.cpp.
    static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity);
    // Vector form of Mathf::SmoothDamp; the speed limit clamps the magnitude of the change.
    static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime) {
        // A zero step leaves both position and velocity exactly as they were.
        if (deltaTime == 0.0f) return current;
        // The floor keeps omega finite when smoothTime is zero or negative.
        smoothTime = Mathf::Max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float k = omega * deltaTime;
        // Rational approximation of exp(-k), the decay of a critically damped spring. For k = 1 it
        // is 1 / 2.715, about 0.3683, against 0.3679 for the exact value.
        const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);

        const Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
        // Saved because the next line replaces target with a nearer one when the change was
        // shortened; the overshoot test needs the real one.
        const Vector2 originalTarget = target;
        target = current - change;

        // Must use the old velocity, so it comes before the update. From (0, 0) to (10, 0) at
        // rest, with smoothTime 1, deltaTime 0.5 and no speed limit, omega is 2, change.x is -10
        // and temp.x is -10. The velocity becomes about 7.37 and the output about 2.63.
        const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * e;
        Vector2 output = target + (change + temp) * e;

        // Positive when output lies beyond the target as seen from current. Snapping and clearing
        // the velocity stops the motion from swinging past.
        if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
            output = originalTarget;
            currentVelocity = zero();
        }
        return output;
    }

    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
    // Mirrors the previous operator so that a scalar may stand on the left, as in omega * change.
    friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
    // Component-wise.
    friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }

    constexpr Vector2& operator+=(const Vector2& b) { return *this = *this + b; }
    constexpr Vector2& operator-=(const Vector2& b) { return *this = *this - b; }
    constexpr Vector2& operator*=(float d) { return *this = *this * d; }
    constexpr Vector2& operator/=(float d) { return *this = *this / d; }
    constexpr Vector2& operator*=(const Vector2& b) { return *this = *this * b; }
    constexpr Vector2& operator/=(const Vector2& b) { return *this = *this / b; }

    // Approximate: the squared length of the difference is below 9.99999944e-11.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
        // The tolerance is a distance of about 1e-5: a gap of 0.000009 counts as equal, 0.00002
        // does not. Such equality is not transitive, so do not build a hash or a sort key on it.
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy < 9.99999944e-11f;
    }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
};

}  // namespace eng
