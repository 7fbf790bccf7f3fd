/*
 * Provides float 3D vector arithmetic, projection, angles and smoothing, and supplies the body of
 * the Vector2 constructor that takes a Vector3. The static functions compute new values, and the
 * in-place members reuse them or assign the components directly. Cross and Dot are the building
 * blocks: SignedAngle uses both, while Reflect, the projections and the overshoot test in
 * SmoothDamp use Dot. SmoothDamp is a step function whose velocity lives with the caller and has
 * to be passed back on the next step.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

// Declared by name because Vector4.h includes this header; including it here would be circular.
struct Vector4;

// 3D vector in the left-handed frame: x right, y up, z forward (into the screen).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // z keeps its default member value of 0.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    // z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops w; defined in Vector4.h.
    constexpr Vector3(const Vector4& v);

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector3 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    // Throws std::out_of_range outside 0..2.
    float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            default:
                throw std::out_of_range("Vector3 index out of range");
        }
    }
    // Shares the range check with the overload above; the reference is just read, so the cast
    // cannot modify a const vector.
    float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

    constexpr void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Zero when the magnitude is at most 1e-5.
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    constexpr void Scale(const Vector3& s) {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }

    // A length of 1e-5 or less yields zero, not a unit vector, so callers that need a direction
    // must handle that result. (0, 3, 4) gives (0, 0.6, 0.8).
    static Vector3 Normalize(const Vector3& v) {
        const float mag = v.magnitude();
        if (mag > 1e-5f) return {v.x / mag, v.y / mag, v.z / mag};
        return zero();
    }
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Not commutative: swapping the arguments negates the result. right() x up() gives (0, 0, 1),
    // which is forward(). Parallel vectors give zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }

    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        // Without the clamp, rounding could put the ratio just outside -1..1 and make acos return
        // NaN.
        const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        // Parallel: acos(1) is +0, without the call.
        if (dot == 1.0f) return 0.0f;
        return static_cast<float>(std::acos(static_cast<double>(dot))) * Mathf::Rad2Deg;
    }
    // Angle with the sign of Dot(axis, Cross(from, to)); zero counts as positive.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // The axis contributes just its sign; the angle itself is the full one between the
        // vectors, not one measured around the axis. From right() to up() the result is +90 about
        // forward() and -90 about back().
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }

    // Shortens to maxLength; never lengthens.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sqrMag = v.sqrMagnitude();
        // Squares are compared first to spare short vectors the root. An infinite maxLength is not
        // exceeded, so SmoothDamp without a speed limit gets its change back untouched.
        if (sqrMag > maxLength * maxLength) {
            const float mag = std::sqrt(sqrMag);
            return {v.x / mag * maxLength, v.y / mag * maxLength, v.z / mag * maxLength};
        }
        return v;
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const float dx = target.x - current.x;
        const float dy = target.y - current.y;
        const float dz = target.z - current.z;
        const float sqrDist = dx * dx + dy * dy + dz * dz;
        // From the origin to (0, 0, 10), a step of 12 has 144 >= 100 and lands exactly on the
        // target, while a step of 3 goes on to give (0, 0, 3). The zero test protects the division
        // by dist.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        const float dist = std::sqrt(sqrDist);
        return {current.x + dx / dist * maxDistanceDelta, current.y + dy / dist * maxDistanceDelta,
                current.z + dz / dist * maxDistanceDelta};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // At t = 1 the result is a + (b - a), which rounding can leave slightly off b.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Expects a unit normal. (1, -1, 0) against up() has factor 2 and gives (1, 1, 0): the part
    // along the normal flips, the rest stays.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        const float factor = -2.0f * Dot(inNormal, inDirection);
        return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
                factor * inNormal.z + inDirection.z};
    }
    // Zero when the normal is (nearly) zero.
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        // Dividing by the squared length means onNormal need not be a unit vector. Projecting (3,
        // 4, 0) on (2, 0, 0) has sqrMag 4 and dot 6, so x = 2 * 6 / 4 = 3 and the result is (3, 0,
        // 0).
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return zero();
        const float dot = Dot(v, onNormal);
        return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
    }
    // v itself when the normal is (nearly) zero.
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        // Removes the part that Project would return, so for the same normal the two results add
        // up to v, apart from rounding. (3, 4, 0) with normal (0, 2, 0) has dot 8, and y = 4 - 2 *
        // 8 / 4 = 0.
        const float sqrMag = Dot(planeNormal, planeNormal);
        if (sqrMag < Mathf::Epsilon) return v;
        const float dot = Dot(v, planeNormal);
        return {v.x - planeNormal.x * dot / sqrMag, v.y - planeNormal.y * dot / sqrMag,
                v.z - planeNormal.z * dot / sqrMag};
    }

    // Over this frame's Time::deltaTime(); defined with the clocks in engine/core/Time.cpp.
    static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity);
    // Vector form of Mathf::SmoothDamp; the speed limit clamps the magnitude of the change.
    static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime) {
        // With no time passed, current is returned as is and the velocity is left alone.
        if (deltaTime == 0.0f) return current;
        // Keeps the division below away from zero; smaller and negative times all act as 0.0001.
        smoothTime = Mathf::Max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float k = omega * deltaTime;
        // Stands in for exp(-k) without calling it; e falls from 1 at k = 0 towards 0 as the step
        // grows.
        const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);

        // Limiting the distance the spring sees limits its speed. With maxSpeed 10 and smoothTime
        // 0.5 the spring sees at most 5 units, so a target 100 units ahead is treated as one 5
        // units ahead.
        const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
        const Vector3 originalTarget = target;
        target = current - change;

        // Continuing from rest with deltaTime 0.25: omega is 4, change.z is -5 and temp.z is -5.
        // The velocity becomes about 7.37, and output.z is 5 - 10 * 0.3683, about 1.32.
        const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * e;
        Vector3 output = target + (change + temp) * e;

        // Tests against the real target, not the shortened one, so passing the intermediate point
        // is not mistaken for arrival.
        if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
            output = originalTarget;
            // A leftover velocity would push the next step past the target again.
            currentVelocity = zero();
        }
        return output;
    }

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
    // This type offers products with a scalar and no vector * vector operator; use Scale for the
    // component-wise product and Dot or Cross for the others.
    friend constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }

    constexpr Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
    constexpr Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
    constexpr Vector3& operator*=(float d) { return *this = *this * d; }
    constexpr Vector3& operator/=(float d) { return *this = *this / d; }

    // Approximate: the squared length of the difference is below 9.99999944e-11.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        // Two vectors about 1e-5 or more apart differ. A NaN component makes the comparison false,
        // so such a vector is unequal even to itself.
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz < 9.99999944e-11f;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
};

// Placed after the struct because reading v.x needs the complete type. Being constexpr, it is
// implicitly inline and may be defined in a header.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace eng
