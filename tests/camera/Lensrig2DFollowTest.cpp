/*
 * Checks how the rig turns its camera targets into a camera position, frame by frame, against
 * values worked out by hand. RigTest leaves the rig's smoothing on unless a test changes it.
 * InstantRigTest sets it to zero, so one Move lands on the goal and the sum of centre, influence
 * and offset can be read directly. The world belongs to the fixture, so each test starts with a
 * fresh one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "camera/CameraTarget.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector2;
using eng::Vector3;

TEST_F(RigTest, FollowsItsTargetWithExponentialSmoothing) {
    const Ref<Lensrig2D> rig = SpawnRig();
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));

    world.Step();
    // Each Move covers a fixed share of the distance left. With k = 0.02 / 0.15 = 0.1333 the share
    // is 1 - (1 - exp(-k)) / k = 0.0638: 10 units give 0.638, then 0.0638 of the remaining 9.362
    // leads to 1.23529.
    ExpectNear(rig->LocalPosition(), {0.63800f, 0.0f, -10.0f});
    EXPECT_TRUE(rig->MovedThisFrame());
    world.Step();
    ExpectNear(rig->LocalPosition(), {1.23529f, 0.0f, -10.0f});
}

TEST_F(RigTest, SetSmoothedPositionIsWhereTheNextMoveSmoothsFrom) {
    const Ref<Lensrig2D> rig = SpawnRig();
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.Step();
    ASSERT_NEAR(rig->LocalPosition().x, 0.63800f, kTolerance);

    // Smoothing from the target itself lands on it; from the old point it would reach 1.23529.
    rig->SetSmoothedPosition({10.0f, 0.0f});
    world.Step();
    ExpectNear(rig->LocalPosition(), {10.0f, 0.0f, -10.0f});
}

TEST_F(RigTest, ZeroSmoothnessLandsOnTheTargetExactly) {
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject&, Lensrig2D& r) { r.HorizontalSmoothness = 0.0f; });
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.Step();
    EXPECT_EQ(rig->LocalPosition().x, 10.0f);
}

TEST_F(RigTest, TimeScaleZeroFreezesTheRig) {
    const Ref<Lensrig2D> rig = SpawnRig();
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    int raised = 0;
    rig->BeforeMove += [&](float) { ++raised; };
    rig->AfterMove += [&](float) { ++raised; };

    world.SetTimeScale(0.0f);
    world.Step(10);
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(rig->DeltaTime(), 0.0f);
    EXPECT_FALSE(rig->MovedThisFrame());
}

TEST_F(RigTest, UpdateModeChoosesWhoMovesTheRig) {
    // Frames of 0.01 s with fixed steps of 0.02 s: a rig moving in LateUpdate would move twice as often.
    world.SetDeltaTime(0.01);
    const Ref<Lensrig2D> fixed = SpawnRig([](GameObject&, Lensrig2D& r) { r.UpdateMode = 1; });
    std::vector<float> steps;
    fixed->AfterMove += [&](float dt) { steps.push_back(dt); };
    fixed->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.Step(10);
    // Ten frames of 0.01 s hold five fixed steps of 0.02 s, so both the length of the list and its
    // values show that the rig moved on fixed steps.
    EXPECT_EQ(steps, std::vector<float>(5, eng::Time::fixedDeltaTime()));
    EXPECT_GT(fixed->LocalPosition().x, 0.0f);
}

TEST_F(RigTest, OtherUpdateModesLeaveMovingToTheOwner) {
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject&, Lensrig2D& r) { r.UpdateMode = 2; });
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.Step(5);
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});

    // The five frames above left the rig at its start, so this call gives the same 0.638 as a
    // first frame: only the delta passed in counts.
    rig->Move(0.02f);
    ExpectNear(rig->LocalPosition(), {0.63800f, 0.0f, -10.0f});
}

TEST_F(RigTest, AxisXZNeverFollowsWorldY) {
    // Under XZ the horizontal axis is x, the vertical one z, and y is the depth. Starting y at 3
    // tells a kept depth from the target's y of 0.
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject& go, Lensrig2D& r) {
        go.transform()->SetLocalPosition({0.0f, 3.0f, -10.0f});
        r.Axis = MovementAxis::XZ;
        r.HorizontalSmoothness = 0.0f;
        r.VerticalSmoothness = 0.0f;
    });
    const Ref<Transform> target = SpawnTarget({4.0f, 0.0f, 2.0f});
    rig->AddCameraTarget(target);
    world.Step();
    ExpectNear(rig->LocalPosition(), {4.0f, 3.0f, 2.0f});

    for (int i = 1; i <= 5; ++i) {
        // Only the depth coordinate of the target changes. The rig is already at its goal on both
        // followed axes, so it must also report that it did not move.
        target->SetPosition({4.0f, 10.0f * static_cast<float>(i), 2.0f});
        world.Step();
        ExpectNear(rig->LocalPosition(), {4.0f, 3.0f, 2.0f});
        EXPECT_FALSE(rig->MovedThisFrame());
    }
}

// ---- weighted centre ----

struct TargetRow {
    Vector3 position;
    float horizontal;
    float vertical;
    Vector2 offset;
    bool destroyed;
};

TEST_F(RigTest, WeightedCenterOfTheTargets) {
    struct Row {
        const char* label;
        std::vector<TargetRow> targets;
        Vector3 expected;
        std::size_t remaining;
    };
    // Influences are weights, taken per axis. A sum of up to 1 is not scaled up: one target at 0.5
    // gives 10 * 0.5 = 5, and so do two at 0.5 with the other at 0. A larger sum divides: weights
    // 1 and 3 give (0 * 1 + 8 * 3) / 4 = 6. An offset shifts its target, so (3, 3) with (1, -1)
    // counts as (4, 2).
    const Row rows[] = {
        {"one target at half influence", {{{10, 4, 0}, 0.5f, 0.5f, {}, false}}, {5, 2, 0}, 1},
        {"two at half influence",
         {{{10, 4, 0}, 0.5f, 0.5f, {}, false}, {{0, 0, 0}, 0.5f, 0.5f, {}, false}},
         {5, 2, 0},
         2},
        {"weights 1 and 3", {{{0, 0, 0}, 1, 1, {}, false}, {{8, 0, 0}, 3, 3, {}, false}}, {6, 0, 0}, 2},
        {"one target per axis", {{{2, 0, 0}, 1, 0, {}, false}, {{0, 6, 0}, 0, 1, {}, false}}, {2, 6, 0}, 2},
        {"offset", {{{3, 3, 0}, 1, 1, {1, -1}, false}}, {4, 2, 0}, 1},
        {"two destroyed before a live one",
         {{{9, 9, 0}, 1, 1, {}, true}, {{7, 7, 0}, 1, 1, {}, true}, {{4, 4, 0}, 1, 1, {}, false}},
         {4, 4, 0},
         1},
        {"empty list: the rig's own local position", {}, {0, 0, -10}, 0},
    };
    const Ref<Lensrig2D> rig = SpawnRig();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // One rig serves the whole table, so targets of earlier rows would otherwise weigh in.
        rig->CameraTargets.clear();
        for (const TargetRow& t : row.targets) {
            const Ref<Transform> transform = SpawnTarget(t.position);
            rig->AddCameraTarget(transform, t.horizontal, t.vertical, 0.0f, t.offset);
            // Destroyed only after the add, so the list holds a dead entry. Two of them side by
            // side would expose a removal loop that skips the entry after an erased one.
            if (t.destroyed) eng::Object::DestroyImmediate(transform->gameObject());
        }
        ExpectNear(rig->WeightedTargetsCenter(), row.expected);
        EXPECT_EQ(rig->CameraTargets.size(), row.remaining);
    }
}

TEST_F(RigTest, TargetPositionOutlivesItsTransform) {
    const Ref<Transform> transform = SpawnTarget({3.0f, 4.0f, 0.0f});
    CameraTarget target;
    target.FollowedTransform = transform;
    ExpectNear(target.Position(), {3.0f, 4.0f, 0.0f});
    transform->SetPosition({7.0f, 8.0f, 0.0f});
    ExpectNear(target.Position(), {7.0f, 8.0f, 0.0f});
    eng::Object::DestroyImmediate(transform->gameObject());
    ExpectNear(target.Position(), {7.0f, 8.0f, 0.0f});
}

// ---- influences, forced position, offsets, held axis ----

class InstantRigTest : public RigTest {
protected:
    // Zero smoothness is set before `more` runs, so a test can still override it. Calling an empty
    // std::function throws, hence the check.
    Ref<Lensrig2D> SpawnInstantRig(const std::function<void(GameObject&, Lensrig2D&)>& more = {}) {
        return SpawnRig([&](GameObject& go, Lensrig2D& r) {
            r.HorizontalSmoothness = 0.0f;
            r.VerticalSmoothness = 0.0f;
            if (more) more(go, r);
        });
    }
};

TEST_F(InstantRigTest, AnInfluenceMovesTheCameraForOneMove) {
    const Ref<Lensrig2D> rig = SpawnInstantRig();
    rig->AddCameraTarget(SpawnTarget(Vector3::zero()));
    world.Step();

    rig->AddInfluence({1.0f, 2.0f});
    world.Step();
    ExpectNear(rig->LocalPosition(), {1.0f, 2.0f, -10.0f});
    // InfluenceTotal reports the sum used by the latest Move, so it still reads (1, 2) here. The
    // next Move starts without influence and the camera returns to the centre.
    ExpectNear(rig->InfluenceTotal(), {1.0f, 2.0f, 0.0f});
    world.Step();
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    ExpectNear(rig->InfluenceTotal(), Vector3::zero());
}

TEST_F(InstantRigTest, InfluencesAtTimeScaleZeroOrNotANumberAreDropped) {
    const Ref<Lensrig2D> rig = SpawnInstantRig();
    rig->AddCameraTarget(SpawnTarget(Vector3::zero()));
    world.Step();

    // Added at time scale 1, so only the NaN can be the reason for dropping it. If kept, it would
    // reach the position in the last step.
    rig->AddInfluence({std::numeric_limits<float>::quiet_NaN(), 1.0f});
    world.SetTimeScale(0.0f);
    world.Step();
    // Ordinary values, but added at scale 0. The scale is 1 again before the step, so a request
    // merely postponed would show as (1, 2).
    rig->AddInfluence({1.0f, 2.0f});
    world.SetTimeScale(1.0f);
    world.Step();
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    ExpectNear(rig->InfluenceTotal(), Vector3::zero());
}

TEST_F(InstantRigTest, ForcedTargetPositionWinsForOneMoveWithTheOffsets) {
    const Ref<Lensrig2D> rig = SpawnInstantRig([](GameObject&, Lensrig2D& r) {
        r.OffsetIsRelative = false;
        r.HorizontalOffset = 1.0f;
    });
    rig->AddCameraTarget(SpawnTarget(Vector3::zero()));
    world.Step();
    rig->AddInfluence({3.0f, 3.0f});
    // The goal is the forced x of 20 plus the offset 1, without the influence (3, 3). The Move
    // after it expects 0 + 1, so neither the forced position nor the influence is carried over.
    rig->SetForcedTargetPosition(Vector3{20.0f, 5.0f, 0.0f});
    world.Step();
    ExpectNear(rig->LocalPosition(), {21.0f, 5.0f, -10.0f});
    EXPECT_FALSE(rig->ForcedTargetPosition().has_value());
    world.Step();
    ExpectNear(rig->LocalPosition(), {1.0f, 0.0f, -10.0f});
}

TEST_F(InstantRigTest, RelativeOffsetIsAFractionOfHalfTheView) {
    const Ref<Lensrig2D> rig = SpawnInstantRig([](GameObject&, Lensrig2D& r) { r.HorizontalOffset = 1.0f; });
    rig->AddCameraTarget(SpawnTarget({3.0f, 0.0f, 0.0f}));
    world.Step();
    EXPECT_NEAR(rig->HorizontalOffsetInWorld(), 8.88889f, kTolerance);
    ExpectNear(rig->LocalPosition(), {3.0f + 8.88889f, 0.0f, -10.0f});
}

// With no targets the centre is the camera itself, so a non-zero offset is a slow pan that never
// stops: each frame moves by the same smoothed share of the offset.
TEST_F(RigTest, EmptyTargetListWithAnOffsetKeepsDrifting) {
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject&, Lensrig2D& r) { r.HorizontalOffset = 0.5f; });
    world.Step();
    const float perFrame = rig->LocalPosition().x;
    const float k = 0.02f / 0.15f;
    // The offset is 0.5 of the half width 8.88889, so 4.44444. Its smoothed share of 0.0638 is
    // about 0.2836 per frame.
    EXPECT_NEAR(perFrame, 4.44444f * (1.0f - (1.0f - std::exp(-k)) / k), kTolerance);
    world.Step(9);
    EXPECT_NEAR(rig->LocalPosition().x, 10.0f * perFrame, 1e-3f);
    EXPECT_NEAR(rig->LocalPosition().y, 0.0f, kTolerance);
}

TEST_F(InstantRigTest, HeldAxisStaysPutUnderADisplacedParent) {
    struct Row {
        const char* label;
        bool followHorizontal;
        bool snapOnStart;
        float expectedLocalX;
    };
    // The expected values are local. With the parent at x = 5, the target's world x of 10 becomes
    // 10 - 5 = 5, while a held axis keeps the rig's local 0 with or without the snap.
    const Row rows[] = {
        {"held", false, false, 0.0f},
        {"held, snapped on start", false, true, 0.0f},
        {"followed: the target's x in the parent's space", true, false, 5.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> parent = world.Spawn("Parent", [](GameObject& go) {
            go.transform()->SetPosition({5.0f, 0.0f, 0.0f});
        });
        const Ref<Lensrig2D> rig = SpawnInstantRig([&](GameObject& go, Lensrig2D& r) {
            // Passing false keeps the local pose, which puts the rig at world x = 5. Local and
            // world x differ from the start, so mixing them up would show.
            go.transform()->SetParent(parent->transform(), false);
            r.FollowHorizontal = row.followHorizontal;
            r.SnapToTargetsOnStart = row.snapOnStart;
            r.AddCameraTarget(SpawnTarget({10.0f, 3.0f, 0.0f}));
        });
        world.Step(50);
        EXPECT_NEAR(rig->LocalPosition().x, row.expectedLocalX, kTolerance);
        EXPECT_NEAR(rig->LocalPosition().y, 3.0f, kTolerance);
        eng::Object::DestroyImmediate(parent);
    }
}

}  // namespace
}  // namespace camera::test
