/*
 * Builds transform and projection matrices and takes them apart again: inverse, determinant, scale
 * and rotation. The inverse and determinant share one path: the elements are widened to double,
 * the 2x2 minors are computed once, and the results are rounded to float at the end. The builders
 * start from an all-zero matrix and write just the elements that differ from zero. Reading the
 * rotation back is left to Quaternion::LookRotation.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace eng {

namespace {

// Elements as doubles, a[row][column].
struct D44 {
    double a[4][4];
};

// The product of two widened floats fits a double's 53-bit mantissa, so the products inside the
// 2x2 minors carry no rounding of their own.
D44 ToDouble(const Matrix4x4& m) {
    D44 d{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) d.a[r][c] = m(r, c);
    }
    return d;
}

// 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by the determinant and the
// adjugate.
struct Minors {
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;
    double det;
};

Minors ComputeMinors(const D44& m) {
    const auto& a = m.a;
    Minors n{};
    // Suffixes 0 to 5 stand for the column pairs 01, 02, 03, 12, 13, 23, in s and c alike. The
    // inverse relies on this numbering.
    n.s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    n.s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    n.s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    n.s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    n.s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    n.s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    n.c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    n.c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    n.c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    n.c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    n.c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    n.c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Laplace expansion along the top two rows: each s minor meets the c minor of the two
    // remaining columns, so the suffixes in a product add up to 5.
    n.det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
    return n;
}

}  // namespace

// Assumes a unit quaternion, since q is not normalised here. Each rotation column is multiplied by
// one scale component, which is why scaling happens before rotating. A 90 degree turn about z has
// zz = wz = 1, so column 0 becomes (0, scale.x, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& q, const Vector3& scale) {
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;

    Matrix4x4 m;
    m.m00 = (1.0f - (yy + zz)) * scale.x;
    m.m10 = (xy + wz) * scale.x;
    m.m20 = (xz - wy) * scale.x;
    m.m01 = (xy - wz) * scale.y;
    m.m11 = (1.0f - (xx + zz)) * scale.y;
    m.m21 = (yz + wx) * scale.y;
    m.m02 = (xz + wy) * scale.z;
    m.m12 = (yz - wx) * scale.z;
    m.m22 = (1.0f - (xx + yy)) * scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    m.m33 = 1.0f;
    return m;
}

// Opposite planes must differ, or a divisor is zero. With zNear 1 and zFar 3, m22 is -1 and m23 is
// -2, so z = -1 gives -1 and z = -3 gives 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    const double l = left, r = right, b = bottom, t = top, n = zNear, f = zFar;
    Matrix4x4 m;
    m.m00 = static_cast<float>(2.0 / (r - l));
    m.m11 = static_cast<float>(2.0 / (t - b));
    m.m22 = static_cast<float>(-2.0 / (f - n));
    m.m03 = static_cast<float>(-(r + l) / (r - l));
    m.m13 = static_cast<float>(-(t + b) / (t - b));
    m.m23 = static_cast<float>(-(f + n) / (f - n));
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    const double n = zNear, f = zFar;
    const double cot = 1.0 / std::tan(static_cast<double>(fovDeg) * (3.14159265358979323846 / 180.0) * 0.5);
    Matrix4x4 m;
    m.m00 = static_cast<float>(cot / aspect);
    m.m11 = static_cast<float>(cot);
    m.m22 = static_cast<float>((f + n) / (n - f));
    m.m23 = static_cast<float>(2.0 * f * n / (n - f));
    // Makes the clip w equal to -z, and m33 stays 0. With zNear 1 and zFar 3, m22 is -2 and m23 is
    // -3: z = -3 gives 3 with w = 3, hence depth 1.
    m.m32 = -1.0f;
    return m;
}

float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(ToDouble(*this)).det); }

Matrix4x4 Matrix4x4::inverse() const {
    const D44 d = ToDouble(*this);
    const Minors n = ComputeMinors(d);
    // An infinite or NaN determinant also gives the zero matrix, so callers can't tell overflow
    // from a singular input.
    if (n.det == 0.0 || !std::isfinite(n.det)) return zero();
    const auto& a = d.a;
    const double k = 1.0 / n.det;
    double b[4][4];
    // Adjugate divided by the determinant. Columns 0 and 1 of the result use the c minors, columns
    // 2 and 3 the s minors.
    b[0][0] = (a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3) * k;
    b[0][1] = (-a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3) * k;
    b[0][2] = (a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3) * k;
    b[0][3] = (-a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3) * k;
    b[1][0] = (-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1) * k;
    b[1][1] = (a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1) * k;
    b[1][2] = (-a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1) * k;
    b[1][3] = (a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1) * k;
    b[2][0] = (a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0) * k;
    b[2][1] = (-a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0) * k;
    b[2][2] = (a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0) * k;
    b[2][3] = (-a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0) * k;
    b[3][0] = (-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0) * k;
    b[3][1] = (a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0) * k;
    b[3][2] = (-a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0) * k;
    b[3][3] = (a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0) * k;

    Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m(r, c) = static_cast<float>(b[r][c]);
    }
    return m;
}

Vector3 Matrix4x4::lossyScale() const {
    return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
            Vector3(m02, m12, m22).magnitude()};
}

// Column 2 serves as forward and column 1 as up. LookRotation normalises both directions, so
// positive scale drops out; column 0 is not read, so a mirrored x axis goes unnoticed.
Quaternion Matrix4x4::rotation() const { return Quaternion::LookRotation({m02, m12, m22}, {m01, m11, m21}); }

}  // namespace eng
