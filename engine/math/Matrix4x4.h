#pragma once

#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace eng {

// 4x4 matrix acting on column vectors (M * v); the translation is in column 3. Elements are named
// m<row><column> and stored column by column, so operator[](i) indexes column-major.
//
// Projections use the clip convention with x, y and z in [-w, w]: the camera looks along -z in view
// space, the near plane maps to depth -1 and the far plane to +1. A world-to-camera matrix for the
// left-handed world (z forward) therefore needs a z flip before the projection.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m00(c0.x),
          m10(c0.y),
          m20(c0.z),
          m30(c0.w),
          m01(c1.x),
          m11(c1.y),
          m21(c1.z),
          m31(c1.w),
          m02(c2.x),
          m12(c2.y),
          m22(c2.z),
          m32(c2.w),
          m03(c3.x),
          m13(c3.y),
          m23(c3.z),
          m33(c3.w) {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }

    // Element access; rows and columns 0..3, index 0..15 column-major. Throws std::out_of_range
    // outside.
    float& operator()(int row, int column) {
        if (row < 0 || row > 3 || column < 0 || column > 3)
            throw std::out_of_range("Matrix4x4 index out of range");
        return At(column * 4 + row);
    }
    float operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }
    float& operator[](int index) {
        if (index < 0 || index > 15) throw std::out_of_range("Matrix4x4 index out of range");
        return At(index);
    }
    float operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

    Vector4 GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
    Vector4 GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
    void SetColumn(int i, const Vector4& c) {
        (*this)(0, i) = c.x;
        (*this)(1, i) = c.y;
        (*this)(2, i) = c.z;
        (*this)(3, i) = c.w;
    }
    void SetRow(int i, const Vector4& r) {
        (*this)(i, 0) = r.x;
        (*this)(i, 1) = r.y;
        (*this)(i, 2) = r.z;
        (*this)(i, 3) = r.w;
    }
    constexpr Vector3 GetPosition() const { return {m03, m13, m23}; }

    // Full projective transform: divides by the resulting w.
    constexpr Vector3 MultiplyPoint(const Vector3& p) const {
        const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
        const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
        const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
        const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
        return {x / w, y / w, z / w};
    }
    // Affine transform: ignores the bottom row.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                m20 * p.x + m21 * p.y + m22 * p.z + m23};
    }
    // Direction transform by the upper 3x3 part (no translation).
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }

    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        *this = TRS(position, rotation, scale);
    }
    static Matrix4x4 Translate(const Vector3& v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static Matrix4x4 Scale(const Vector3& v) { return TRS(Vector3::zero(), Quaternion::identity(), v); }

    // Maps the box [left, right] x [bottom, top] x [-near, -far] (view space) to the clip cube.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees; near and far are positive distances along -z.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);

    // General inverse, computed in double. A matrix whose determinant is exactly 0 (in double) has
    // no inverse and gives the zero matrix; nearly singular matrices give large entries.
    Matrix4x4 inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    constexpr Matrix4x4 transpose() const {
        return {GetRowConst(0), GetRowConst(1), GetRowConst(2), GetRowConst(3)};
    }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    float determinant() const;
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }

    // Lengths of the first three columns (the sign of a mirrored axis is lost).
    Vector3 lossyScale() const;
    // Rotation part of a TRS matrix with positive scale.
    Quaternion rotation() const;

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20 + a.m03 * b.m30;
        r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20 + a.m13 * b.m30;
        r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20 + a.m23 * b.m30;
        r.m30 = a.m30 * b.m00 + a.m31 * b.m10 + a.m32 * b.m20 + a.m33 * b.m30;
        r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21 + a.m03 * b.m31;
        r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
        r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
        r.m31 = a.m30 * b.m01 + a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
        r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22 + a.m03 * b.m32;
        r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
        r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
        r.m32 = a.m30 * b.m02 + a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
        r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03 * b.m33;
        r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
        r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
        r.m33 = a.m30 * b.m03 + a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
        return r;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
        return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
    }

    // Column by column with the approximate Vector4 equality.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 4; ++i) {
            if (a.GetColumn(i) != b.GetColumn(i)) return false;
        }
        return true;
    }
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

private:
    float& At(int index) {
        static constexpr float Matrix4x4::*kElements[16] = {
            &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
            &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
            &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
            &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
        return this->*kElements[index];
    }
    constexpr Vector4 GetRowConst(int i) const {
        switch (i) {
            case 0:
                return {m00, m01, m02, m03};
            case 1:
                return {m10, m11, m12, m13};
            case 2:
                return {m20, m21, m22, m23};
            default:
                return {m30, m31, m32, m33};
        }
    }
};

}  // namespace eng
