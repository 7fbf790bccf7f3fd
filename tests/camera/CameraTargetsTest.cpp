/*
 * Checks how a camera rig fades the influence of its targets and removes their records. Fades
 * advance by the rig's DeltaTime, the step stored by its last Move, and take a first step inside
 * the call that starts them. Expected values are therefore counts of steps: the one in the call
 * plus one for each frame, or for each fixed step in fixed mode.
 */
#include <gtest/gtest.h>

#include <memory>

#include "camera/CameraTarget.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Errors.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;

void ExpectInfluences(const CameraTarget& target, float h, float v, float tolerance) {
    EXPECT_NEAR(target.HorizontalInfluence, h, tolerance);
    EXPECT_NEAR(target.VerticalInfluence, v, tolerance);
}

TEST_F(RigTest, FadeInTakesItsDurationOfRigTime) {
    const Ref<Lensrig2D> rig = SpawnRig();
    // Before the rig has moved its DeltaTime is 0: the fade's first step leaves 0.
    const auto early = rig->AddCameraTarget(SpawnTarget({1, 0, 0}), 1.0f, 1.0f, 2.0f, {0, 0});
    ExpectInfluences(*early, 0.0f, 0.0f, 0.0f);

    world.Step();
    // The first step runs inside the call with the last Move's 0.02 s.
    const auto target = rig->AddCameraTarget(SpawnTarget({2, 0, 0}), 1.0f, 1.0f, 2.0f, {0, 0});
    ExpectInfluences(*target, 0.01f, 0.01f, 1e-6f);

    world.Step(50);
    ExpectInfluences(*target, 0.5f, 0.5f, 0.02f);

    // Two seconds and two frames after the call.
    world.Step(52);
    EXPECT_EQ(target->HorizontalInfluence, 1.0f);
    EXPECT_EQ(target->VerticalInfluence, 1.0f);
    world.Step(5);
    EXPECT_EQ(target->HorizontalInfluence, 1.0f);
}

TEST_F(RigTest, FadeStandsStillWhileTimeIsFrozen) {
    const Ref<Lensrig2D> rig = SpawnRig();
    world.Step();
    const auto target = rig->AddCameraTarget(SpawnTarget({1, 0, 0}), 1.0f, 1.0f, 2.0f, {0, 0});
    world.Step(10);
    world.SetTimeScale(0.0f);
    // The first frozen frame's step still uses the last Move's time step; the Move then stores 0.
    world.Step();
    const float frozen = target->HorizontalInfluence;
    // One step in the call, ten frames and the first frozen frame make 12 steps of 0.02 / 2 = 0.01
    // each, so 0.12.
    EXPECT_NEAR(frozen, 0.12f, 1e-4f);
    world.Step(20);
    EXPECT_EQ(target->HorizontalInfluence, frozen);
    world.SetTimeScale(1.0f);
    // After the restart the first frame's fade still reads the stored 0 and only the second
    // advances, so two frames add a single 0.01.
    world.Step(2);
    EXPECT_NEAR(target->HorizontalInfluence, frozen + 0.01f, 1e-4f);
}

TEST_F(RigTest, FadeLandsExactlyOnAnyGoal) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const auto target = rig->AddCameraTarget(SpawnTarget({1, 0, 0}), 0.3f, 0.7f);
    world.Step();
    // One influence falls while the other rises past 1 in the same fade. The 20 frames are 0.4 s
    // against a duration of 0.3 s, and the exact comparison leaves no room for rounding error from
    // the steps.
    rig->SetTargetInfluence(target, 0.1f, 2.9f, 0.3f);
    world.Step(20);
    EXPECT_EQ(target->HorizontalInfluence, 0.1f);
    EXPECT_EQ(target->VerticalInfluence, 2.9f);
}

TEST_F(RigTest, FadesStepOncePerFixedUpdateInFixedMode) {
    world.SetDeltaTime(0.01);
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject&, Lensrig2D& r) { r.UpdateMode = 1; });
    world.Step(2);
    const auto target = rig->AddCameraTarget(SpawnTarget({1, 0, 0}), 1.0f, 1.0f, 1.0f, {0, 0});
    // One step in the call, then one per fixed step: five in ten frames of 0.01 s.
    world.Step(10);
    ExpectInfluences(*target, 0.12f, 0.12f, 1e-4f);
}

TEST_F(RigTest, RemovingTargets) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const Ref<Transform> a = SpawnTarget({1, 0, 0});
    const Ref<Transform> b = SpawnTarget({2, 0, 0});
    const auto first = rig->AddCameraTarget(a);
    rig->AddCameraTarget(a);
    const auto other = rig->AddCameraTarget(b);
    EXPECT_EQ(rig->FindCameraTarget(a), first);

    // The transform a has two records. Removing by transform with a duration of 0 drops both
    // inside the call, without a frame.
    rig->RemoveCameraTarget(a, 0.0f);
    ASSERT_EQ(rig->CameraTargets.size(), 1u);
    EXPECT_EQ(rig->CameraTargets[0], other);

    // No record: nothing is started and nothing changes.
    EXPECT_FALSE(rig->SetTargetInfluence(a, 0.0f, 0.0f, 1.0f).IsSet());
    EXPECT_EQ(other->HorizontalInfluence, 1.0f);
}

TEST_F(RigTest, RemoveAllFadesEveryRecordOutThenRemovesIt) {
    const Ref<Lensrig2D> rig = SpawnRig();
    rig->AddCameraTargets({SpawnTarget({1, 0, 0}), SpawnTarget({2, 0, 0})});
    world.Step();
    rig->RemoveAllCameraTargets(1.0f);
    // 45 frames are 0.9 s of the 1 s fade, so both records must still be listed; ten more bring it
    // to 1.1 s.
    world.Step(45);
    EXPECT_EQ(rig->CameraTargets.size(), 2u);
    world.Step(10);
    EXPECT_TRUE(rig->CameraTargets.empty());

    rig->AddCameraTarget(SpawnTarget({1, 0, 0}));
    rig->RemoveAllCameraTargets(0.0f);
    EXPECT_TRUE(rig->CameraTargets.empty());
}

TEST_F(RigTest, RemovingFadeKeepsARecordRaisedMeanwhile) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const Ref<Transform> a = SpawnTarget({1, 0, 0});
    const auto target = rig->AddCameraTarget(a);
    world.Step();
    rig->RemoveCameraTarget(a, 0.2f);
    world.Step(5);
    // The removal would end after 10 frames. Halfway through, a new fade towards 1 begins, and the
    // 20 frames after it run well past that end, where the record must still be listed.
    rig->SetTargetInfluence(a, 1.0f, 1.0f, 1.0f);
    world.Step(20);
    ASSERT_EQ(rig->CameraTargets.size(), 1u);
    EXPECT_EQ(rig->CameraTargets[0], target);
    EXPECT_GT(target->HorizontalInfluence, 0.0f);
}

TEST_F(RigTest, NullRecordIsANullReference) {
    const Ref<Lensrig2D> rig = SpawnRig();
    // The typed null pointer selects the overload taking a record, which throws; the overload
    // taking a transform that has no record merely returns an unset routine.
    EXPECT_THROW(rig->SetTargetInfluence(std::shared_ptr<CameraTarget>(), 1.0f, 1.0f),
                 eng::NullReferenceError);
}

}  // namespace
}  // namespace camera::test
