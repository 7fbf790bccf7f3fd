/*
 * Checks the six planes computed from a camera and the box test that uses them. The fixture sets a
 * 640 x 360 screen and spawns one camera, and each test changes its pose or projection and asks
 * again what it sees. The expected edges are worked out by hand from that screen shape and the
 * camera's default size, angle and clip distances, so changing any of those shifts the numbers.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

class CameraFrustum : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetScreen(640, 360);
        world.Step();
        camera =
            world.Spawn("Camera", [](GameObject& go) { go.AddComponent<Camera>(); })->GetComponent<Camera>();
    }

    // Computes the planes anew on each call, so a change to the camera counts at once. A box that
    // only crosses a plane still counts as seen.
    bool Sees(const Bounds& box) const {
        return GeometryUtility::TestPlanesAABB(CalculateFrustumPlanes(*camera), box);
    }

    TestWorld world;
    Ref<Camera> camera;
};

TEST_F(CameraFrustum, PlanesComeInOrderFacingInward) {
    camera->transform()->SetPosition({2, 1, -10});
    camera->SetOrthographic(true);
    const std::array<Plane, 6> planes = CalculateFrustumPlanes(*camera);
    // Orthographic size 5 over 640 × 360: x within 2 ± 8.889, y within 1 ± 5, z from -9.7 to 990.
    const float halfWidth = 5.0f * 640.0f / 360.0f;
    // One point per plane, in the order left, right, bottom, top, near, far. With the camera at z
    // -10, near is -10 + 0.3 and far is -10 + 1000.
    const Vector3 onPlane[] = {
        {2 - halfWidth, 1, 0}, {2 + halfWidth, 1, 0}, {2, -4, 0}, {2, 6, 0}, {2, 1, -9.7f}, {2, 1, 990}};
    const Vector3 inward[] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                              Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(planes[i].GetDistanceToPoint(onPlane[i]), 0.0f, 1e-3f) << "plane " << i;
        EXPECT_NEAR(Vector3::Dot(planes[i].normal, inward[i]), 1.0f, 1e-5f) << "plane " << i;
    }
    std::array<Plane, 6> filled;
    CalculateFrustumPlanes(*camera, filled);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(filled[i].normal, planes[i].normal);
}

TEST_F(CameraFrustum, BoxesInsideOutsideAndAcrossTheLeftPlane) {
    struct Row {
        const char* name;
        bool orthographic;
        Bounds box;
        bool visible;
    };
    // The camera at the origin; the left edge is x = -8.889 (orthographic) or -10.264 at z 10 (fov 60).
    const Row rows[] = {
        {"ortho inside", true, Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"ortho outside", true, Bounds({-12, 0, 10}, {1, 1, 1}), false},
        {"ortho across left", true, Bounds({-8.889f, 0, 10}, {1, 1, 1}), true},
        {"ortho behind", true, Bounds({0, 0, -5}, {1, 1, 1}), false},
        {"persp inside", false, Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"persp outside", false, Bounds({-12, 0, 10}, {1, 1, 1}), false},
        {"persp across left", false, Bounds({-10.264f, 0, 10}, {1, 1, 1}), true},
        {"persp beyond far", false, Bounds({0, 0, 1200}, {1, 1, 1}), false},
    };
    for (const Row& row : rows) {
        // Each row sets the projection itself, so no row depends on the one before. In perspective
        // the half width at z 10 is 10 * tan(30°) * 640 / 360 = 10.264.
        camera->SetOrthographic(row.orthographic);
        EXPECT_EQ(Sees(row.box), row.visible) << row.name;
    }
}

TEST_F(CameraFrustum, FollowsTheCameraPose) {
    const Bounds ahead({0, 0, 10}, {1, 1, 1});
    const Bounds toTheRight({10, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(Sees(ahead));
    EXPECT_FALSE(Sees(toTheRight));
    // The yaw swaps the two answers: the box at z 10 is now off to the side and the one at x 10
    // straight ahead.
    camera->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // now looking along +x
    EXPECT_FALSE(Sees(ahead));
    EXPECT_TRUE(Sees(toTheRight));
}

TEST_F(CameraFrustum, ProjectionOverrideShapesThePlanes) {
    camera->SetOrthographic(true);
    const Bounds nearTheEdge({7, 0, 10}, {1, 1, 1});
    EXPECT_TRUE(Sees(nearTheEdge));
    // The override replaces the half width of 8.889 with 2, so the box at x 7 drops out while the
    // one at 1.5 stays in. Resetting brings back the camera's own projection.
    camera->SetProjectionMatrix(Matrix4x4::Ortho(-2, 2, -2, 2, 0.3f, 1000));
    EXPECT_FALSE(Sees(nearTheEdge));
    EXPECT_TRUE(Sees(Bounds({1.5f, 0, 10}, {1, 1, 1})));
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(Sees(nearTheEdge));
}

}  // namespace
}  // namespace eng::test
