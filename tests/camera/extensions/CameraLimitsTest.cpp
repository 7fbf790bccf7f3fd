/*
 * Checks the extensions that alter the rig's proposed move: holding a point in a window, capping
 * the speed and keeping the targets' centre within reach. Most tests call AdjustPositionDelta
 * directly with a hand-set smoothed point or centre and compare the returned delta, which the call
 * does not apply to the camera, so table rows stay independent. The leash test instead runs whole
 * world steps, to see the correction carried from one frame to the next.
 */
#include <gtest/gtest.h>

#include "camera/Lensrig2D.h"
#include "camera/extensions/CameraWindow.h"
#include "camera/extensions/GeometryBoundaries.h"
#include "camera/extensions/LimitDistance.h"
#include "camera/extensions/LimitSpeed.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

class CameraLimitsTest : public RigTest {
protected:
    /// The rig at the origin with a view `halfHeight` × 2 high on the 16:9 screen, and extension T on
    /// its object.
    template <class T>
    Ref<T> SpawnWith(float halfHeight, const std::function<void(T&)>& configure = {}) {
        Ref<T> extension;
        rig = SpawnRig([&](GameObject& go, Lensrig2D&) {
            go.GetComponent<eng::Camera>()->SetOrthographicSize(halfHeight);
            extension = go.AddComponent<T>();
            if (configure) configure(*extension);
        });
        // This step already runs the extension once, so a configured one may have moved the camera
        // before the test's own calls.
        world.Step();
        return extension;
    }

    Ref<Lensrig2D> rig;
};

TEST_F(CameraLimitsTest, CameraWindowMovesOnlyToHoldTheFollowedPointOnItsEdge) {
    struct Row {
        const char* label;
        bool relative;
        Vector2 smoothed;
        Vector3 expected;
    };
    // With the defaults the window is 4.8 × 2.7 (relative) or 0.3 × 0.3 (world units) on a 16 × 9 view.
    const Row rows[] = {
        {"inside", true, {1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"right of it", true, {3.0f, 0.0f}, {0.6f, 0.0f, 0.0f}},
        {"below and left", true, {-3.0f, -2.0f}, {-0.6f, -0.65f, 0.0f}},
        {"world units", false, {1.0f, 0.1f}, {0.85f, 0.0f, 0.0f}},
    };
    const Ref<CameraWindow> window = SpawnWith<CameraWindow>(4.5f);
    // The rows' numbers hold only for a view 16 wide, so the test stops here if it differs.
    ASSERT_NEAR(rig->ScreenSizeInWorld().x, 16.0f, kTolerance);
    // The half window is 2.4 × 1.35, so a point at 3 is 0.6 past the right edge and the camera
    // moves by just that; (-3, -2) gives -0.6 and -2 + 1.35 = -0.65. In world units the half is
    // 0.15: 1 - 0.15 = 0.85, while 0.1 is still inside.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        window->relativeWindowSize = row.relative;
        rig->SetSmoothedPosition(row.smoothed);
        // Whatever the rig proposed is discarded.
        for (const Vector3& proposed : {Vector3(0.0f, 0.0f, 0.0f), Vector3(50.0f, -7.0f, 0.0f)}) {
            ExpectNear(window->AdjustPositionDelta(0.02f, proposed), row.expected);
        }
    }
    // The last row left the window in world units. The rectangle is given by its lower left
    // corner, half its size from the camera: -4.8 / 2 = -2.4 and -2.7 / 2 = -1.35.
    window->relativeWindowSize = true;
    window->AdjustPositionDelta(0.02f, Vector3::zero());
    const eng::Rect placed = window->WindowRect();
    EXPECT_NEAR(placed.x, -2.4f, kTolerance);
    EXPECT_NEAR(placed.y, -1.35f, kTolerance);
    EXPECT_NEAR(placed.width, 4.8f, kTolerance);
    EXPECT_NEAR(placed.height, 2.7f, kTolerance);
}

TEST_F(CameraLimitsTest, CameraWindowOffsetMovesTheWindow) {
    // The rectangle's x is a share of the view's width: 0.25 × 16 = 4 units to the right.
    const Ref<CameraWindow> window = SpawnWith<CameraWindow>(
        4.5f, [](CameraWindow& w) { w.cameraWindowRect = eng::Rect(0.25f, 0.0f, 0.3f, 0.3f); });
    // The first move held the rig's own point (the camera) on the window's left edge; back to 0.
    rig->SetLocalPosition({0.0f, 0.0f, -10.0f});
    // Centred 4 right of the camera: from 1.6 to 6.4.
    rig->SetSmoothedPosition({1.0f, 0.0f});
    // 1 lies 0.6 left of the edge at 1.6, so the camera goes back by 0.6; 5 is inside and moves
    // nothing.
    ExpectNear(window->AdjustPositionDelta(0.02f, Vector3::zero()), {-0.6f, 0.0f, 0.0f});
    rig->SetSmoothedPosition({5.0f, 0.0f});
    ExpectNear(window->AdjustPositionDelta(0.02f, Vector3::zero()), {0.0f, 0.0f, 0.0f});
}

TEST_F(CameraLimitsTest, LimitSpeedCapsEachAxisKeepingItsSign) {
    struct Row {
        const char* label;
        bool horizontal;
        bool vertical;
        Vector3 proposed;
        Vector3 expected;
    };
    // At 0.02 s a step, 0.04 means a default limit of 2 units a second on either axis. A move of
    // -0.03 is under it and passes whole; -1 is cut to -0.04.
    const Row rows[] = {
        {"both capped", true, true, {1.0f, -1.0f, 0.0f}, {0.04f, -0.04f, 0.0f}},
        {"slow enough", true, true, {-0.03f, 0.01f, 0.0f}, {-0.03f, 0.01f, 0.0f}},
        {"horizontal off", false, true, {1.0f, -1.0f, 0.0f}, {1.0f, -0.04f, 0.0f}},
        {"vertical off", true, false, {-1.0f, 3.0f, 0.0f}, {-0.04f, 3.0f, 0.0f}},
    };
    const Ref<LimitSpeed> limit = SpawnWith<LimitSpeed>(4.5f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        limit->limitHorizontalSpeed = row.horizontal;
        limit->limitVerticalSpeed = row.vertical;
        ExpectNear(limit->AdjustPositionDelta(0.02f, row.proposed), row.expected);
    }
}

TEST_F(CameraLimitsTest, LimitDistanceBringsThePointBackAndCorrectsTheSmoothing) {
    struct Row {
        const char* label;
        Vector3 center;
        Vector3 proposed;
        Vector3 expected;
    };
    // A view of 17.7778 × 10: the point may be 4 above or below the centre and 7.1111 beside it.
    const Row rows[] = {
        {"above", {0.0f, 4.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}},
        {"above after a move down", {0.0f, 4.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.5f, 0.0f}},
        {"below", {0.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"left", {-8.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {-0.888889f, 0.0f, 0.0f}},
        {"right", {7.5f, 1.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, {0.388889f, 0.3f, 0.0f}},
        {"inside", {3.0f, 2.0f, 0.0f}, {0.2f, -0.1f, 0.0f}, {0.2f, -0.1f, 0.0f}},
    };
    const Ref<LimitDistance> limit = SpawnWith<LimitDistance>(5.0f);
    // The reach is 0.4 of the view each way. A limited axis ends where the centre is just in
    // reach, whatever was proposed: with the centre at 4.5, both 0 and -1 become 4.5 - 4 = 0.5. An
    // axis in reach keeps its proposal, such as the 0.3 beside the limited x in "right".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Vector2 smoothed{0.25f, -0.5f};
        // Set afresh for each row, since the call shifts it: in "left" the result differs from the
        // proposal by -0.888889 - 0.5 = -1.388889, taking 0.25 to -1.138889.
        rig->SetSmoothedPosition(smoothed);
        rig->SetTargetsCenter(row.center);
        const Vector3 result = limit->AdjustPositionDelta(0.02f, row.proposed);
        ExpectNear(result, row.expected);
        // The smoothed point moves by the correction on the limited axes only.
        ExpectNear(rig->SmoothedPosition(),
                   smoothed + Vector2(result.x - row.proposed.x, result.y - row.proposed.y));
    }
}

// Smoothing covers 0.0638 of the remaining distance a step, here 10 × 0.0638. Were the smoothed
// point left at 0.638, the second step would smooth to about 1.24 and the leash would hold the
// camera at 6 again, instead of letting it go on to 6.2552.
TEST_F(CameraLimitsTest, LimitDistanceCorrectionCarriesIntoTheNextMove) {
    SpawnWith<LimitDistance>(5.0f);
    const Ref<eng::Transform> target = SpawnTarget({0.0f, 10.0f, 0.0f});
    rig->AddCameraTarget(target);
    // The smoothing alone would reach 0.638; the leash pulls the camera to 4 below the point.
    world.Step();
    EXPECT_NEAR(rig->LocalPosition().y, 6.0f, kTolerance);
    EXPECT_NEAR(rig->SmoothedPosition().y, 6.0f, kTolerance);
    // The next move smooths on from 6 (6 + 4 × 0.0638), not from 0.638.
    world.Step();
    EXPECT_NEAR(rig->LocalPosition().y, 6.2552f, kTolerance);
}

TEST_F(CameraLimitsTest, DisabledStepsPassTheirInputThrough) {
    const Vector3 proposed{5.0f, -3.0f, 0.0f};
    rig = SpawnRig([](GameObject& go, Lensrig2D&) {
        go.AddComponent<CameraWindow>();
        go.AddComponent<LimitSpeed>();
        go.AddComponent<LimitDistance>();
        go.AddComponent<GeometryBoundaries>()->boundariesLayerMask = eng::LayerMask(-1);
    });
    world.Step();
    // A centre this far off is out of the leash's reach, and 5 units in a step is well over the
    // speed cap, so either step would change the proposal if it were enabled.
    rig->SetTargetsCenter({40.0f, 40.0f, 0.0f});
    // The cast passes over components that are not position steps. The calls go straight to each
    // step, so it is the step's own check of its enabled state that is tested; its order number
    // serves as the label in a failure.
    for (const Ref<eng::MonoBehaviour>& extension : rig->gameObject()->GetComponents<eng::MonoBehaviour>()) {
        auto* step = dynamic_cast<IPositionDeltaStep*>(extension.Get());
        if (step == nullptr) continue;
        SCOPED_TRACE(step->PositionDeltaOrder());
        extension->SetEnabled(false);
        ExpectNear(step->AdjustPositionDelta(0.02f, proposed), proposed);
    }
}

}  // namespace
}  // namespace camera::test
