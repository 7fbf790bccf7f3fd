/*
 * Converts between quaternions and Euler angles, angle and axis, look directions and direction
 * pairs, and blends between rotations. Inputs are widened to double, and most results pass through
 * one normalising step that also rounds to float. Look rotations first build an orthonormal basis
 * and fall back to the direction-pair construction when no basis can be formed. Blending treats q
 * and -q as the same rotation and takes the shorter way round.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

// The constructions below run in double and round once at the end, so that round trips through
// Euler angles, matrices and look rotations lose as little as possible.
constexpr double kDeg2Rad = std::numbers::pi / 180.0;
constexpr double kRad2Deg = 180.0 / std::numbers::pi;

struct D3 {
    double x, y, z;
};

D3 ToD3(const Vector3& v) { return {v.x, v.y, v.z}; }
double Dot3(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const D3& v) { return std::sqrt(Dot3(v, v)); }
D3 Scaled(const D3& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

struct D4 {
    double x, y, z, w;
};

// A zero quaternion has no direction to keep, so it becomes the identity. This also covers blends
// whose terms cancel out completely.
Quaternion Normalized(const D4& q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n == 0.0) return Quaternion::identity();
    return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
            static_cast<float>(q.w / n)};
}

// Rotation whose matrix has the orthonormal columns r, u, f.
Quaternion FromBasis(const D3& r, const D3& u, const D3& f) {
    // The basis must be a proper rotation (determinant +1), which LookRotation ensures by deriving
    // u from f and r.
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    // Divide by the largest of the four candidates for numerical stability.
    if (trace > 0.0) {
        // For a rotation, trace + 1 equals 4w², so s is 4w and w is 0.25 * s. The other components
        // come from differences of mirrored elements, which equal 4w times x, y or z.
        const double s = std::sqrt(trace + 1.0) * 2.0;
        return Normalized({(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s});
    }
    // Reached for turns of 120 degrees or more, where w may be near zero. The largest diagonal
    // element picks the largest of x, y and z as divisor. A half turn about x has the diagonal (1,
    // -1, -1), so s = 4 and x = 1.
    if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        return Normalized({0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s});
    }
    if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        return Normalized({(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s});
    }
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    return Normalized({(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s});
}

// Degrees wrapped into [0, 360) after rounding to float.
float WrapDegrees(double deg) {
    double a = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input, so -90 becomes 270 here.
    if (a < 0.0) a += 360.0;
    float f = static_cast<float>(a);
    // A tiny negative angle plus 360 can round up to 360.0f, which would break the half-open
    // range.
    if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into +0
    return f;
}

}  // namespace

// Rotates about z first, then x, then y; eulerAngles assumes the same order. Euler(0, 90, 0) gives
// about (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const double hx = xDeg * kDeg2Rad * 0.5;
    const double hy = yDeg * kDeg2Rad * 0.5;
    const double hz = zDeg * kDeg2Rad * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product qy * qx * qz.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    const double n = static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z +
                     static_cast<double>(w) * w;
    if (n == 0.0) return Vector3::zero();
    // Dividing by the squared length makes the matrix entries correct for quaternions that are not
    // of unit length.
    const double s = 2.0 / n;
    const double qx = x, qy = y, qz = z, qw = w;
    // The rotation matrix entries needed; with R = Ry * Rx * Rz:
    //   m12 = -sin(ax), m02 = sin(ay)cos(ax), m22 = cos(ay)cos(ax), m10 = cos(ax)sin(az), m11 =
    //   cos(ax)cos(az)
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    // cosX is never negative, so x comes out between -90 and 90 before wrapping. Other inputs
    // return as an equivalent triple: Euler(100, 0, 0) reads back as about (80, 180, 180).
    const double cosX = std::hypot(m10, m11);
    const double ax = std::atan2(-m12, cosX);
    double ay;
    double az;
    if (cosX > 1e-6) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y ± z is defined; give it all to y.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees(ax * kRad2Deg), WrapDegrees(ay * kRad2Deg), WrapDegrees(az * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const D3 a = ToD3(axis);
    const double len = Length(a);
    if (len == 0.0) return identity();
    const double half = angleDeg * kDeg2Rad * 0.5;
    // Dividing by len here normalises the axis, so callers may pass one of any nonzero length.
    const double s = std::sin(half) / len;
    return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s),
            static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    const double n = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y +
                               static_cast<double>(z) * z + static_cast<double>(w) * w);
    if (n == 0.0) {
        angleDeg = 0.0f;
        axis = Vector3::right();
        return;
    }
    const D3 v{x / n, y / n, z / n};
    const double qw = w / n;
    const double s = Length(v);
    // atan2 stays accurate for small angles, where acos of w would lose precision. The result lies
    // between 0 and 360, because a negative w is not flipped and gives more than 180.
    angleDeg = static_cast<float>(2.0 * std::atan2(s, qw) * kRad2Deg);
    // With almost no vector part the axis is undefined, so a fixed one is returned. The angle is
    // already set: about 0, or about 360 when w is negative.
    if (s < 1e-8) {
        axis = Vector3::right();
        return;
    }
    axis = {static_cast<float>(v.x / s), static_cast<float>(v.y / s), static_cast<float>(v.z / s)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    D3 f = ToD3(forward);
    const double fLen = Length(f);
    if (fLen < 1e-12) return identity();
    f = Scaled(f, 1.0 / fLen);
    // up x forward gives the right axis in the left-handed frame: (0, 1, 0) x (0, 0, 1) = (1, 0,
    // 0).
    D3 r = Cross(ToD3(upwards), f);
    const double rLen = Length(r);
    // When upwards is zero or parallel to forward, the roll is undefined, so the shortest turn
    // onto forward is used.
    if (rLen < 1e-12) return FromToRotation(Vector3::forward(), forward);
    r = Scaled(r, 1.0 / rLen);
    // f and r are perpendicular unit vectors, so u needs no normalising. It replaces upwards,
    // which need not be perpendicular to forward.
    const D3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    D3 a = ToD3(from);
    D3 b = ToD3(to);
    const double aLen = Length(a);
    const double bLen = Length(b);
    if (aLen == 0.0 || bLen == 0.0) return identity();
    a = Scaled(a, 1.0 / aLen);
    b = Scaled(b, 1.0 / bLen);
    const D3 c = Cross(a, b);
    const double d = Dot3(a, b);
    // (a x b, 1 + a.b) normalised is the half-angle rotation; it vanishes for opposite vectors.
    const double n = std::sqrt(Dot3(c, c) + (1.0 + d) * (1.0 + d));
    if (n > 1e-9) return Normalized({c.x, c.y, c.z, 1.0 + d});

    // Half turn about any axis perpendicular to `from`.
    D3 axis = Cross(a, {1.0, 0.0, 0.0});
    // The first cross product vanishes when a lies along x; crossing with y then gives z as the
    // axis.
    if (Length(axis) < 1e-6) axis = Cross(a, {0.0, 1.0, 0.0});
    axis = Scaled(axis, 1.0 / Length(axis));
    return {static_cast<float>(axis.x), static_cast<float>(axis.y), static_cast<float>(axis.z), 0.0f};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as equal, and the cap keeps rounding from pushing
    // acos out of its domain.
    const float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    if (dot > kEqualDot) return 0.0f;
    return static_cast<float>(std::acos(static_cast<double>(dot)) * 2.0 * kRad2Deg);
}

// Blends the components linearly and renormalises, so the angular speed varies with t. Values of t
// outside 0 to 1 extrapolate.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const double sign = Dot(a, b) < 0.0f ? -1.0 : 1.0;
    const double ta = 1.0 - t;
    const double tb = sign * t;
    return Normalized({ta * a.x + tb * b.x, ta * a.y + tb * b.y, ta * a.z + tb * b.z, ta * a.w + tb * b.w});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double cosTheta = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                      static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w;
    double sign = 1.0;
    // Negating b's weight takes the shorter arc. It also limits theta to 90 degrees, so sinTheta
    // can get near zero only when the rotations nearly coincide.
    if (cosTheta < 0.0) {
        sign = -1.0;
        cosTheta = -cosTheta;
    }
    double wa;
    double wb;
    if (cosTheta > 1.0 - 1e-9) {
        // Nearly the same rotation: sin(theta) would vanish; the linear blend is exact enough.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(std::min(cosTheta, 1.0));
        const double sinTheta = std::sin(theta);
        // For rotations 90 degrees apart theta is 45 degrees, half the turn. At t = 0.5 both
        // weights are sin(22.5°) / sin(45°), about 0.541.
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Returning early on a zero angle avoids dividing by it, and a large step lands exactly on the
    // target. With 90 degrees to go and a step of 30, t is 1/3. A negative step gives a negative t
    // and turns away from the target.
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace eng
