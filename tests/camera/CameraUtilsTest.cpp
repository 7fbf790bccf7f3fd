/*
 * Checks the camera's helper functions: easing, remapping, grid and containment tests, view size
 * and debug arrows. The purely numeric tests call them directly, while those for the camera and
 * the arrows first create a test world. Arrows are checked through the lines that the engine's
 * debug and gizmo recorders keep.
 */
#include <gtest/gtest.h>

#include <vector>

#include "camera/CameraUtils.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::Vector3;

TEST(CameraUtils, EaseFromTo) {
    struct Row {
        int type;
        float from, to, t, expected;
    };
    // At t = 0.5 type 0 agrees with a straight line, so its second row uses t = 0.25, where 3t² -
    // 2t³ = 0.15625. Types 1 and 2 give sin 45° and 1 - cos 45°. Type 7 lies outside the range
    // tested below and yields the linear 2 + 2 × 0.25 = 2.5, like type 3.
    const Row rows[] = {
        {0, 0, 1, 0.5f, 0.5f},  {1, 0, 1, 0.5f, 0.70710677f}, {2, 0, 1, 0.5f, 0.29289f},
        {7, 2, 4, 0.25f, 2.5f}, {3, 2, 4, 0.25f, 2.5f},       {0, 0, 1, 0.25f, 0.15625f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_NEAR(CameraUtils::EaseFromTo(static_cast<EaseType>(row.type), row.from, row.to, row.t),
                    row.expected, 1e-5f);
    }
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CameraUtils::EaseFromTo(static_cast<EaseType>(type), 3.0f, 9.0f, -1.0f), 3.0f);
        EXPECT_EQ(CameraUtils::EaseFromTo(static_cast<EaseType>(type), 3.0f, 9.0f, 2.0f), 9.0f);
    }
}

TEST(CameraUtils, NumericHelpers) {
    // (0.625 - 0.25) / 0.75 = 0.5; inputs outside the source range are held to the ends of the
    // target range.
    EXPECT_FLOAT_EQ(CameraUtils::Remap(0.625f, 0.25f, 1.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(CameraUtils::Remap(0.1f, 0.25f, 1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(CameraUtils::Remap(2.0f, 0.25f, 1.0f, 0.0f, 1.0f), 1.0f);

    // 0.25 / 0.5 = 0.5 goes down to 0 and 0.75 / 0.5 = 1.5 goes up to 2, so ties round to the even
    // grid line.
    EXPECT_EQ(CameraUtils::AlignToGrid(0.25f, 0.5f), 0.0f);
    EXPECT_EQ(CameraUtils::AlignToGrid(0.75f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(CameraUtils::AlignToGrid(1.1f, 0.1f), 1.1f);

    // A point on the rectangle's edge counts as inside; one on the circle's edge does not.
    EXPECT_TRUE(CameraUtils::IsInsideRectangle(0, 0, 2, 2, 1, 1));
    EXPECT_FALSE(CameraUtils::IsInsideRectangle(0, 0, 2, 2, 1.01f, 0));
    EXPECT_FALSE(CameraUtils::IsInsideCircle(0, 0, 1, 1, 0));
    EXPECT_TRUE(CameraUtils::IsInsideCircle(0, 0, 1, 0.99f, 0));
    EXPECT_TRUE(CameraUtils::AreNearlyEqual(1.0f, 1.05f, 0.1f));
    EXPECT_FALSE(CameraUtils::AreNearlyEqual(1.0f, 1.1f, 0.1f));

    EXPECT_EQ(CameraUtils::SmoothApproach(5, 5, 5, 3, 0.02f), 5.0f);
    EXPECT_EQ(CameraUtils::SmoothApproach(0, 0, 10, eng::Mathf::Infinity, 0.02f), 10.0f);

    const std::vector<Vector3> vectors{{1, 2, 3}, {-4, 0, 1}};
    ExpectNear(CameraUtils::GetVectorsSum(vectors), {-3, 2, 4});
    ExpectNear(CameraUtils::GetVectorsSum({}), Vector3::zero());
}

TEST(CameraUtils, ScreenSizeInWorld) {
    eng::test::TestWorld world;
    const eng::Ref<eng::Camera> camera = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
    camera->SetAspect(16.0f / 9.0f);
    // The sign of the distance does not matter: the view is 2 × 10 × tan 30° = 11.547 high, times
    // 16 / 9 for the width. The orthographic view below ignores the distance.
    ExpectNear(CameraUtils::GetScreenSizeInWorldCoords(camera, -10.0f), {20.5280f, 11.5470f});

    camera->SetOrthographic(true);
    camera->ResetAspect();
    camera->SetOrthographicSize(5.0f);
    ExpectNear(CameraUtils::GetScreenSizeInWorldCoords(camera, 123.0f), {17.7778f, 10.0f});
    // At so small a size the result is exactly zero, not 0.001 high.
    camera->SetOrthographicSize(0.0005f);
    ExpectNear(CameraUtils::GetScreenSizeInWorldCoords(camera, 10.0f), {0.0f, 0.0f}, 0.0f);
}

TEST(CameraUtils, ArrowsRecordTheShaftAndFourHeadRays) {
    eng::test::TestWorld world;
    const eng::Color red{1, 0, 0, 1};
    const eng::Color green{0, 1, 0, 1};
    eng::Gizmos::SetColor(green);
    CameraUtils::DrawArrowForDebug(Vector3::zero(), {0, 0, 1}, 0.25f, 20.0f);
    CameraUtils::DrawArrowForDebug({5, 5, 5}, Vector3::zero(), red, 0.25f, 20.0f);

    const std::vector<eng::DebugLine>& lines = eng::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 6u);
    ExpectNear(lines[0].start, Vector3::zero());
    ExpectNear(lines[0].end, {0, 0, 1});
    EXPECT_EQ(lines[0].color, eng::Color::white());
    // The head rays are the shaft's direction turned by 180 ± 20 degrees about two axes: sin 20° =
    // 0.34202 and cos 20° = 0.93969. They are scaled by the head length of 0.25. Without a given
    // colour the shaft is white and the heads take the gizmo colour.
    const Vector3 heads[] = {{0, 0.34202f, -0.93969f},
                             {0, -0.34202f, -0.93969f},
                             {-0.34202f, 0, -0.93969f},
                             {0.34202f, 0, -0.93969f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const eng::DebugLine& ray = lines[static_cast<std::size_t>(i) + 1];
        ExpectNear(ray.start, {0, 0, 1});
        ExpectNear(ray.end - ray.start, heads[i] * 0.25f);
        EXPECT_EQ(ray.color, green);
    }
    // A zero direction: the shaft only, in the given colour.
    ExpectNear(lines[5].start, {5, 5, 5});
    EXPECT_EQ(lines[5].color, red);

    eng::Gizmos::Clear();
    CameraUtils::DrawArrowForGizmo(Vector3::zero(), {0, 0, 1}, red, 0.25f, 20.0f);
    const std::vector<eng::GizmoRecord>& gizmos = eng::Gizmos::Recorded();
    ASSERT_EQ(gizmos.size(), 5u);
    EXPECT_EQ(gizmos[0].kind, eng::GizmoKind::Ray);
    // The shaft stays white although red is passed; the head rays take the red.
    EXPECT_EQ(gizmos[0].color, eng::Color::white());
    ExpectNear(gizmos[1].end - gizmos[1].start, heads[0] * 0.25f);
    EXPECT_EQ(gizmos[4].color, red);
}

}  // namespace
}  // namespace camera::test
