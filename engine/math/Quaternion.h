#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace eng {

// Rotation quaternion (x, y, z imaginary, w real). Angles are in degrees. Euler angles apply z
// first, then x, then y: Euler(x, y, z) == Euler(0, y, 0) * Euler(x, 0, 0) * Euler(0, 0, z).
// In the left-handed frame (x right, y up, z forward) Euler(0, 0, 90) turns right into up.
// A default-constructed quaternion is all zero, like the other value types; use identity().
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Two rotations compare equal when their dot product exceeds this.
    static constexpr float kEqualDot = 0.999999f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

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
                throw std::out_of_range("Quaternion index out of range");
        }
    }
    float operator[](int i) const { return const_cast<Quaternion&>(*this)[i]; }

    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Each angle in [0, 360). At the poles (x = ±90) the whole turn about the vertical goes to y and
    // z is 0.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    // Identity for a zero axis; the axis need not be normalised.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // angleDeg in [0, 360]; axis (1, 0, 0) when the rotation is (nearly) the identity.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Rotation that turns +z to `forward` and +y as close to `upwards` as possible. Identity for a
    // zero forward; when upwards is parallel to forward, the shortest turn from +z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
    void SetLookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up()) {
        *this = LookRotation(forward, upwards);
    }
    // Shortest rotation turning the direction `from` into `to`; identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    // Conjugate: the inverse of a unit quaternion.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, 0 when they compare equal.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Identity when the length is (nearly) zero.
    static Quaternion Normalize(const Quaternion& q) {
        const float mag = std::sqrt(Dot(q, q));
        if (mag < Mathf::Epsilon) return identity();
        return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
    }
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Normalised linear blend along the shorter arc; Lerp clamps t to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Constant-speed blend along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta; returns `to` once within reach.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Composition: (a * b) * v == a * (b * v).
    friend constexpr Quaternion operator*(const Quaternion& l, const Quaternion& r) {
        return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
    }
    constexpr Quaternion& operator*=(const Quaternion& r) { return *this = *this * r; }

    // Rotates v (assumes a unit quaternion): v + 2w(q x v) + 2 q x (q x v), the expanded form of
    // q v q*, with fewer operations than building the rotation matrix.
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
        const float tx = 2.0f * (q.y * v.z - q.z * v.y);
        const float ty = 2.0f * (q.z * v.x - q.x * v.z);
        const float tz = 2.0f * (q.x * v.y - q.y * v.x);
        return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
                v.z + q.w * tz + (q.x * ty - q.y * tx)};
    }

    // Approximate, on the dot product: q and -q (the same rotation) do not compare equal.
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
        return Dot(a, b) > kEqualDot;
    }
    friend constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
};

}  // namespace eng
