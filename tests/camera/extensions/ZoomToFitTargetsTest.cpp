/*
 * Checks which camera size the zoom extension aims for, given the spread of the targets, and how
 * the shown size approaches that aim. Some tests step the whole world until the size settles;
 * others call OverrideSize directly to look at a single update. The aim and the smoothed size are
 * separate values, so both are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera/Lensrig2D.h"
#include "camera/extensions/ZoomToFitTargets.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

/// A rig on a 16 × 9 view (size 4.5) with zoom to fit on its object.
class ZoomToFitTargetsTest : public RigTest {
protected:
    void SpawnZoomRig() {
        rig = SpawnRig([&](GameObject& go, Lensrig2D&) {
            // Set before the extension is added, because its starting aim and both size limits
            // derive from this size.
            go.GetComponent<eng::Camera>()->SetOrthographicSize(4.5f);
            zoom = go.AddComponent<ZoomToFitTargets>();
        });
    }

    // Half the visible height, which is what an orthographic size measures.
    float Size() const { return rig->ScreenSizeInWorld().y * 0.5f; }

    Ref<Lensrig2D> rig;
    Ref<ZoomToFitTargets> zoom;
};

TEST_F(ZoomToFitTargetsTest, ZoomsOutToFitTwoTargetsAndBackForOne) {
    SpawnZoomRig();
    EXPECT_EQ(zoom->targetCameraSize, 4.5f);
    const Ref<eng::Transform> left = SpawnTarget({-10.0f, 0.0f, 0.0f});
    const Ref<eng::Transform> right = SpawnTarget({10.0f, 0.0f, 0.0f});
    rig->AddCameraTarget(left);
    rig->AddCameraTarget(right);
    world.StepSeconds(10.0);
    // 10 / (16/9) / 0.6
    EXPECT_NEAR(Size(), 9.375f, 1e-3f);
    EXPECT_NEAR(zoom->targetCameraSize, 9.375f, 1e-3f);
    // The limits come from the starting size: 4.5 × 4 = 18 and 4.5 / 2 = 2.25.
    EXPECT_EQ(zoom->maxCameraSize, 18.0f);
    EXPECT_EQ(zoom->minCameraSize, 2.25f);

    rig->RemoveCameraTarget(right);
    world.StepSeconds(20.0);
    EXPECT_NEAR(Size(), 4.5f, 1e-3f);
    EXPECT_EQ(zoom->targetCameraSize, 4.5f);
}

TEST_F(ZoomToFitTargetsTest, TheBandBetweenTheBordersHoldsTheAimWithinTheLimits) {
    SpawnZoomRig();
    // Eight units apart: half extent 4, between 0.4 and 0.6 of the half view (3.2 and 4.8).
    rig->AddCameraTarget(SpawnTarget({-4.0f, 0.0f, 0.0f}));
    rig->AddCameraTarget(SpawnTarget({4.0f, 1.0f, 0.0f}));
    world.StepSeconds(2.0);
    EXPECT_NEAR(Size(), 4.5f, kTolerance);
    EXPECT_NEAR(zoom->targetCameraSize, 4.5f, kTolerance);
    struct Row {
        float aim;
        float kept;
    };
    // With the targets inside the band nothing but the limits may alter the aim: 5 is kept, 30 is
    // cut to 18 and 1 is raised to 2.25.
    for (const Row row : {Row{5.0f, 5.0f}, Row{30.0f, 18.0f}, Row{1.0f, 2.25f}}) {
        SCOPED_TRACE(row.aim);
        zoom->targetCameraSize = row.aim;
        zoom->previousCameraSize = 0.0f;  // the shown size changed: measure from the aim
        zoom->zoomVelocity = 0.0f;
        const float smoothed = zoom->OverrideSize(0.02f, 4.5f);
        EXPECT_EQ(zoom->targetCameraSize, row.kept);
        // One update cannot reach the aim, so the check covers the direction of the change only.
        EXPECT_EQ(smoothed > 4.5f, row.kept > 4.5f);
    }
}

TEST_F(ZoomToFitTargetsTest, DisabledItPassesTheSizeThroughAndAResetGoesBackToTheStart) {
    SpawnZoomRig();
    rig->AddCameraTarget(SpawnTarget({-10.0f, 0.0f, 0.0f}));
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.StepSeconds(1.0);
    // Makes sure that the zoom has moved well away from 4.5, or the reset would have nothing to
    // undo.
    ASSERT_GT(Size(), 6.0f);
    rig->ResetRig(false, false, true);
    EXPECT_EQ(zoom->targetCameraSize, 4.5f);
    EXPECT_EQ(zoom->targetCameraSizeSmoothed, 4.5f);
    EXPECT_EQ(zoom->zoomVelocity, 0.0f);

    zoom->SetEnabled(false);
    EXPECT_EQ(zoom->OverrideSize(0.02f, 3.21f), 3.21f);
}

TEST_F(ZoomToFitTargetsTest, NoTargetsWithTheOneTargetRuleOffAimsAtTheLargestSize) {
    SpawnZoomRig();
    zoom->disableWhenOneTarget = false;
    // Without targets there is no extent to measure, so both settings must fall back to the upper
    // limit and keep the smoothing free of NaN.
    for (const bool compensate : {false, true}) {
        zoom->compensateForCameraPosition = compensate;
        zoom->previousCameraSize = 0.0f;
        const float smoothed = zoom->OverrideSize(0.02f, 4.5f);
        EXPECT_EQ(zoom->targetCameraSize, 18.0f);
        EXPECT_FALSE(std::isnan(smoothed));
        EXPECT_GT(smoothed, 4.5f);
    }
}

}  // namespace
}  // namespace camera::test
