/*
 * Checks the 4x4 matrix type against algebraic identities and worked values: element layout,
 * transform building, inverse, determinant, product and the two projections. The helpers compare
 * component by component with an absolute tolerance, while exact equality is used where a result
 * must not carry rounding, such as the inverse of a singular matrix. Each test builds its own
 * matrices, so order does not matter. The transform tests use quaternion and vector arithmetic as
 * their reference, so a change in those types can fail tests here too.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace eng {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectNearMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tol) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tol) << "(" << r << "," << c << ")";
    }
}

TEST(Matrix4x4, ElementLayoutIsColumnMajor) {
    Matrix4x4 m;
    // The row comes first in the call operator, and the flat index is row + 4 * column, so (1, 3)
    // is element 1 + 4 * 3 = 13.
    m(1, 3) = 5.0f;
    EXPECT_EQ(m.m13, 5.0f);
    EXPECT_EQ(m[13], 5.0f);  // column 3, row 1
    m[2] = 7.0f;
    EXPECT_EQ(m.m20, 7.0f);
    m.SetColumn(2, {1, 2, 3, 4});
    EXPECT_EQ(m.m32, 4.0f);
    EXPECT_EQ(m.GetRow(3).z, 4.0f);
    m.SetRow(0, {9, 8, 7, 6});
    EXPECT_EQ(m.m03, 6.0f);
    EXPECT_EQ(m.GetColumn(1).x, 8.0f);
    // Row and column need separate checks: (4, 0) would otherwise give flat index 4, a valid
    // element of the next column.
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m(0, -1), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
    const Vector3 pos(1, 2, 3);
    const Quaternion rot = Quaternion::Euler(0, 90, 0);
    const Vector3 scale(2, 3, 4);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 p(1, 1, 1);
    // Here p scales to (2, 3, 4), the 90 degree turn about y gives (4, 3, -2), and adding pos
    // gives (5, 5, 1). MultiplyVector below stops at (4, 3, -2), since directions take no
    // translation.
    ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(p, scale));
    ExpectNear(m.MultiplyPoint(p), pos + rot * Vector3::Scale(p, scale));
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(p, scale));
    ExpectNear(m.GetPosition(), pos);
    EXPECT_TRUE(m == Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale));
    ExpectNear(m.lossyScale(), scale);
    EXPECT_TRUE(m.rotation() == rot);

    Matrix4x4 set;
    set.SetTRS(pos, rot, scale);
    EXPECT_TRUE(set == m);
}

TEST(Matrix4x4, InverseOfTRSGivesIdentity) {
    struct Case {
        Vector3 pos, euler, scale;
    };
    // The last row has determinant 1e-9, so an inverse that treated small determinants as singular
    // would fail the identity checks.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{5, -3, 10}, {30, 60, 90}, {1, 1, 1}},
        {{-100, 0.5f, 7}, {-45, 200, 10}, {2, 0.5f, 3}},
        {{1, 2, 3}, {89, 0, 0}, {-1, 1, 1}},  // mirrored
        {{0, 0, 0}, {0, 0, 0}, {1e-3f, 1e-3f, 1e-3f}},
    };
    for (const Case& c : cases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        ExpectNearMatrix(inv * m, Matrix4x4::identity(), 1e-4f);
        ExpectNearMatrix(m * inv, Matrix4x4::identity(), 1e-4f);
        const Vector3 p(0.3f, -2, 4);
        ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
        // Rotation and translation contribute a factor of 1, which leaves the product of the
        // scales: 2 * 0.5 * 3 = 3 for the third case and -1 for the mirrored one.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
}

TEST(Matrix4x4, InverseOfAGeneralProjectiveMatrix) {
    Matrix4x4 m;
    m.SetRow(0, {2, 0, 1, 3});
    m.SetRow(1, {1, 3, 0, -1});
    m.SetRow(2, {0, 1, 4, 2});
    // A bottom row other than (0, 0, 0, 1) rules out an inverse that handles just affine
    // transforms.
    m.SetRow(3, {1, 0, 2, 5});
    ExpectNearMatrix(m * m.inverse(), Matrix4x4::identity(), 1e-5f);
    ExpectNearMatrix(Matrix4x4::Inverse(m).inverse(), m, 1e-4f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    Matrix4x4 dependent;
    dependent.SetRow(0, {1, 2, 3, 4});
    // This is twice row 0, so the determinant is zero although no row or column is.
    dependent.SetRow(1, {2, 4, 6, 8});
    dependent.SetRow(2, {0, 1, 0, 1});
    dependent.SetRow(3, {5, 0, 1, 0});
    const Matrix4x4 singular[] = {
        Matrix4x4::zero(),
        Matrix4x4::Scale({1, 0, 1}),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {0, 1, 1}),
        dependent,
    };
    for (const Matrix4x4& m : singular) {
        // The comparison is exact, so rounding residue in the determinant would fail here. The
        // inverse must then be the zero matrix rather than infinities or NaN.
        EXPECT_EQ(m.determinant(), 0.0f);
        const Matrix4x4 inv = m.inverse();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], 0.0f) << i;
    }
}

TEST(Matrix4x4, DeterminantAndTranspose) {
    Matrix4x4 m;
    m.SetRow(0, {2, 0, 1, 3});
    m.SetRow(1, {1, 3, 0, -1});
    m.SetRow(2, {0, 1, 4, 2});
    m.SetRow(3, {1, 0, 2, 5});
    // Expanding along the second column gives 3 * 22 - 1 * 4 = 62.
    EXPECT_FLOAT_EQ(m.determinant(), 62.0f);
    const Matrix4x4 t = m.transpose();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    }
    EXPECT_FLOAT_EQ(t.determinant(), 62.0f);
    EXPECT_FLOAT_EQ(Matrix4x4::identity().determinant(), 1.0f);
}

TEST(Matrix4x4, ProductComposesAndMatchesVector4Product) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 0, 90), Vector3::one());
    const Matrix4x4 b = Matrix4x4::TRS({0, 2, 0}, Quaternion::identity(), {2, 2, 2});
    const Vector3 p(1, 1, 0);
    // b acts first: p becomes (2, 4, 0), which a turns to (-4, 2, 0) and shifts to (-3, 2, 0).
    ExpectNear((a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)));
    const Vector4 h = a * Vector4(p.x, p.y, p.z, 1.0f);
    ExpectNear(Vector3(h), a.MultiplyPoint3x4(p));
    EXPECT_EQ(h.w, 1.0f);
    EXPECT_TRUE(a * Matrix4x4::identity() == a);
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity();
    // The transformed w is now 2, which MultiplyPoint divides out and MultiplyPoint3x4 ignores.
    m.m33 = 2.0f;
    ExpectNear(m.MultiplyPoint({2, 4, 6}), {1, 2, 3});
    ExpectNear(m.MultiplyPoint3x4({2, 4, 6}), {2, 4, 6});
}

// Near and far corners of the view volume (camera at the origin looking along -z).
TEST(Matrix4x4, OrthoMapsTheBoxToTheClipCube) {
    const Matrix4x4 m = Matrix4x4::Ortho(-4, 6, -1, 3, 0.5f, 20);
    struct Case {
        Vector3 view, ndc;
    };
    const Case cases[] = {
        {{-4, -1, -0.5f}, {-1, -1, -1}}, {{6, 3, -0.5f}, {1, 1, -1}},  {{-4, 3, -20}, {-1, 1, 1}},
        {{6, -1, -20}, {1, -1, 1}},      {{1, 1, -10.25f}, {0, 0, 0}},
    };
    for (const Case& c : cases) ExpectNear(m.MultiplyPoint(c.view), c.ndc, 1e-5f);
    EXPECT_EQ((m * Vector4(1, 1, -5, 1)).w, 1.0f);
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToTheClipCube) {
    const float fov = 60.0f;
    const float aspect = 1.5f;
    const float n = 0.3f;
    const float f = 100.0f;
    const Matrix4x4 m = Matrix4x4::Perspective(fov, aspect, n, f);
    // fov is the full vertical angle, hence the half. At the near plane h is 0.3 * tan(30
    // degrees), about 0.173, and w about 0.26.
    const float t = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    for (const float depth : {n, f}) {
        const float h = depth * t;
        const float w = h * aspect;
        // Exact comparison works because depth is a copy of n or f.
        const float z = depth == n ? -1.0f : 1.0f;
        ExpectNear(m.MultiplyPoint({-w, -h, -depth}), {-1, -1, z}, 1e-4f);
        ExpectNear(m.MultiplyPoint({w, h, -depth}), {1, 1, z}, 1e-4f);
        ExpectNear(m.MultiplyPoint({-w, h, -depth}), {-1, 1, z}, 1e-4f);
        // Clip w is the distance in front of the camera.
        EXPECT_NEAR((m * Vector4(0, 0, -depth, 1)).w, depth, 1e-4f);
    }
    // Points behind the camera get a negative w.
    EXPECT_LT((m * Vector4(0, 0, 1, 1)).w, 0.0f);
}

}  // namespace
}  // namespace eng
