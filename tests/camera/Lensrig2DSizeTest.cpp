/*
 * Sends size and dolly zoom requests to a started rig and checks the camera and the events that
 * follow. The fixture spawns the rig, attaches its recorders and runs one frame before a test goes
 * on. Requests with duration 0 act inside the call; longer ones advance with each 0.02 s frame, so
 * tests step past the duration before they compare the finish events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraTexts.h"
#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/LogSink.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

class RigSizeTest : public RigTest {
protected:
    /// The rig on an orthographic camera of `size`, after its first frame, recording its size events.
    Ref<Lensrig2D> SpawnSizedRig(float size) {
        const Ref<Lensrig2D> rig = SpawnRig(
            [&](GameObject&, Lensrig2D& r) { r.GetComponent<eng::Camera>()->SetOrthographicSize(size); });
        // Recording starts before the first frame, so a size event raised during start would upset
        // the exact counts the tests expect.
        Record(rig);
        world.Step();
        return rig;
    }

    Ref<Lensrig2D> SpawnPerspectiveRig() {
        const Ref<Lensrig2D> rig = SpawnRig(
            [](GameObject&, Lensrig2D& r) { r.GetComponent<eng::Camera>()->SetOrthographic(false); });
        Record(rig);
        world.Step();
        return rig;
    }

    void Record(const Ref<Lensrig2D>& rig) {
        rig->ScreenResized += [this](Vector2 size) { resized.push_back(size); };
        rig->ResizeFinished += [this](float size) {
            finished.push_back(size);
            // Both finish events also write here, since two separate lists of values could not
            // show which came first.
            events.push_back("resize");
        };
        rig->DollyZoomFinished += [this](float fov) {
            dollyFinished.push_back(fov);
            events.push_back("dolly");
        };
    }

    static float Size(const Ref<Lensrig2D>& rig) { return rig->TargetCamera()->orthographicSize(); }

    std::vector<Vector2> resized;
    std::vector<float> finished;
    std::vector<float> dollyFinished;
    std::vector<std::string> events;
};

TEST_F(RigSizeTest, SetSizeAtOnce) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetSize(5.0f, 0.0f, EaseType::EaseOut);
    EXPECT_EQ(Size(rig), 5.0f);
    ASSERT_EQ(resized.size(), 1u);
    ExpectNear(resized[0], {17.7778f, 10.0f});
    // An immediate change raises ScreenResized but no ResizeFinished, not even some frames later.
    world.Step(5);
    EXPECT_TRUE(finished.empty());

    rig->SetSize(0.05f, 0.0f, EaseType::EaseInOut);
    EXPECT_EQ(Size(rig), 0.1f);
}

TEST_F(RigSizeTest, SetSizeOverTimeEasesToTheGoalAndFinishesOnce) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetSize(5.0f, 1.0f, EaseType::Linear);
    // Going from 3 to 5 in 1 s takes 50 steps of 0.04. The call makes the first one, so 24 more
    // frames complete 25 steps: 3 + 25 * 0.04 = 4.
    EXPECT_NEAR(Size(rig), 3.04f, kTolerance) << "the first step is applied inside the call";
    EXPECT_TRUE(rig->zoomRoutine.IsRunning());
    world.Step(24);
    EXPECT_NEAR(Size(rig), 4.0f, kTolerance);
    world.StepSeconds(1.0);
    EXPECT_EQ(Size(rig), 5.0f);
    EXPECT_EQ(finished, (std::vector<float>{5.0f}));
    EXPECT_FALSE(rig->zoomRoutine.IsSet());
}

TEST_F(RigSizeTest, ASecondSizeChangeReplacesTheFirst) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetSize(5.0f, 1.0f, EaseType::Linear);
    world.Step(10);
    rig->SetSize(2.0f, 0.5f, EaseType::EaseInOut);
    // Two seconds would also let the first change end, so its goal of 5 missing from the list
    // shows that it was stopped.
    world.StepSeconds(2.0);
    EXPECT_EQ(finished, (std::vector<float>{2.0f}));
    EXPECT_EQ(Size(rig), 2.0f);

    finished.clear();
    rig->SetSize(4.0f, 0.0f, EaseType::Linear);
    // ZoomBy starts from the size at the call, now 4, so the goal is 4 - 1 = 3.
    rig->ZoomBy(-1.0f, 1.0f, EaseType::Linear);
    world.StepSeconds(1.5);
    EXPECT_EQ(finished, (std::vector<float>{3.0f}));
    EXPECT_EQ(Size(rig), 3.0f);
}

TEST_F(RigSizeTest, SizeChangeStandsStillAtTimeScaleZero) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetSize(5.0f, 1.0f, EaseType::Linear);
    world.Step(5);
    world.SetTimeScale(0.0f);
    world.Step();
    // Noted after one frame at scale 0, so the thirty frames compared with it start from a settled
    // value.
    const float frozen = Size(rig);
    world.Step(30);
    EXPECT_EQ(Size(rig), frozen);
    EXPECT_TRUE(finished.empty());
    world.SetTimeScale(1.0f);
    world.StepSeconds(1.0);
    EXPECT_EQ(finished, (std::vector<float>{5.0f}));
}

TEST_F(RigSizeTest, DisabledRigIgnoresSizeRequests) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetEnabled(false);
    rig->SetSize(5.0f, 0.0f, EaseType::Linear);
    rig->ZoomBy(1.0f, 1.0f, EaseType::Linear);
    // The camera is orthographic, for which an enabled rig logs a warning. The count of 0 below
    // shows that a disabled rig gives up before that.
    rig->DollyZoomTo(30.0f, 0.0f, EaseType::Linear);
    world.Step(5);
    EXPECT_EQ(Size(rig), 3.0f);
    EXPECT_TRUE(resized.empty());
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 0);
}

TEST_F(RigSizeTest, RestoreStartSizeAppliesTheSizeOfAwake) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    rig->SetSize(6.0f, 0.0f, EaseType::Linear);
    rig->RestoreStartSize();
    EXPECT_EQ(Size(rig), 3.0f);
}

TEST_F(RigSizeTest, DollyZoomAtOnceClampsTheFieldOfView) {
    EXPECT_NEAR(Lensrig2D::CameraDistanceForFieldOfView(90.0f, 10.0f), 5.0f, kTolerance);
    const Ref<Lensrig2D> rig = SpawnPerspectiveRig();
    // Read before the zoom, because the new distance must keep this height of 11.547. At 179.9
    // degrees that is 5.7735 / tan(89.95), about 0.005, so z ends just below 0.
    const float height = rig->ScreenSizeInWorld().y;
    rig->DollyZoomTo(200.0f, 0.0f, EaseType::Linear);
    EXPECT_NEAR(rig->TargetCamera()->fieldOfView(), 179.9f, kTolerance);
    EXPECT_NEAR(rig->LocalPosition().z, -Lensrig2D::CameraDistanceForFieldOfView(179.9f, height), kTolerance);
}

TEST_F(RigSizeTest, DollyZoomKeepsTheViewHeightAndFinishesWithBothEvents) {
    const Ref<Lensrig2D> rig = SpawnPerspectiveRig();
    const Vector2 view = rig->ScreenSizeInWorld();
    rig->DollyZoomTo(90.0f, 1.0f, EaseType::Linear);
    world.Step(10);
    // A second dolly replaces the first, which never finishes.
    rig->DollyZoomTo(30.0f, 1.0f, EaseType::EaseInOut);
    // The second zoom lasts 50 frames, so 60 cover it. Comparing the view in each frame proves
    // that distance and angle change together, not just at the end.
    for (int i = 0; i < 60; ++i) {
        world.Step();
        ExpectNear(rig->ScreenSizeInWorld(), view);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"dolly", "resize"}));
    EXPECT_EQ(dollyFinished, (std::vector<float>{30.0f}));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_NEAR(finished[0], view.y * 0.5f, kTolerance);
    // The plane at the camera's new distance still shows the same height.
    const float distance = -rig->LocalPosition().z;
    EXPECT_NEAR(CameraUtils::GetScreenSizeInWorldCoords(rig->TargetCamera(), distance).y, view.y, kTolerance);
}

TEST_F(RigSizeTest, DollyZoomOnAnOrthographicCameraWarnsEachCall) {
    const Ref<Lensrig2D> rig = SpawnSizedRig(3.0f);
    const float fieldOfView = rig->TargetCamera()->fieldOfView();
    rig->DollyZoomTo(30.0f, 1.0f, EaseType::Linear);
    rig->DollyZoomTo(30.0f, 0.0f, EaseType::Linear);
    // Sixty frames outlast the 1 s request, so a zoom started in spite of the warning would show
    // in the checks below.
    world.Step(60);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, texts::kDollyNeedsPerspective), 2);
    EXPECT_EQ(rig->TargetCamera()->fieldOfView(), fieldOfView);
    EXPECT_NEAR(rig->LocalPosition().z, -10.0f, kTolerance);
    EXPECT_TRUE(dollyFinished.empty());
    EXPECT_TRUE(finished.empty());
}

}  // namespace
}  // namespace camera::test
