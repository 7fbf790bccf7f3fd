/*
 * Moves a target into boundary triggers and checks what they do to the rig's numeric boundaries,
 * its zoom and its position. Entering makes a trigger the current one; it then animates the limits
 * that differ from its own, and when several sides move it also overrides the camera position
 * until that move ends. The routines are held by the boundaries and the rig, not by the trigger,
 * so the tests read them there. Most tests spawn the rig first, then the triggers, and then bring
 * the target in with Enter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/BoundariesAnimator.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/NumericBoundaries.h"
#include "camera/triggers/TriggerBoundaries.h"
#include "engine/core/Object.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

/// A rig following one target at once, with the numeric boundaries on its object using nothing, and
/// triggers that test the targets' centre (rectangles, tested every frame).
class TriggerBoundariesTest : public RigTest {
protected:
    void SpawnBoundedRig(float halfHeight = 4.5f) {
        rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            go.GetComponent<eng::Camera>()->SetOrthographicSize(halfHeight);
            // No smoothing puts the camera on the target in the same frame, so positions can be
            // compared without waiting for the follow to settle.
            r.HorizontalSmoothness = 0.0f;
            r.VerticalSmoothness = 0.0f;
            boundaries = go.AddComponent<NumericBoundaries>();
            boundaries->useBottomBoundary = false;
            boundaries->useElasticBoundaries = false;
        });
        // Far to the left of every trigger in these tests, so none is entered before the test
        // moves the target.
        target = SpawnTarget({-100.0f, 0.0f, 0.0f});
        rig->AddCameraTarget(target);
    }

    Ref<TriggerBoundaries> SpawnTrigger(const Vector3& position,
                                        const std::function<void(TriggerBoundaries&)>& configure = {}) {
        Ref<TriggerBoundaries> trigger;
        world.Spawn("Trigger", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            go.transform()->SetLocalScale({10.0f, 10.0f, 1.0f});
            trigger = go.AddComponent<TriggerBoundaries>();
            // Set before configure runs, so a test can still choose another shape.
            trigger->Shape = TriggerBase::kRectangle;
            if (configure) configure(*trigger);
        });
        // Set once the spawn is over, so a value given in configure would be lost. A test that
        // needs another interval sets it on the returned trigger.
        trigger->CheckInterval = 0.0f;
        return trigger;
    }

    /// Puts the target at `at` and steps until `trigger` is the current one.
    void Enter(const Ref<TriggerBoundaries>& trigger, const Vector3& at) {
        target->SetPosition(at);
        // Stops at the first frame in which the trigger is current, with ten frames as the limit.
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(world.StepUntil([&] { return trigger->IsCurrentTrigger(); }, 10));
    }

    // True while at least one side holds a routine, whichever trigger started it.
    bool AnySideAnimated() const {
        return boundaries->leftBoundaryRoutine.IsSet() || boundaries->rightBoundaryRoutine.IsSet() ||
               boundaries->topBoundaryRoutine.IsSet() || boundaries->bottomBoundaryRoutine.IsSet();
    }

    Ref<Lensrig2D> rig;
    Ref<NumericBoundaries> boundaries;
    Ref<eng::Transform> target;
};

TEST_F(TriggerBoundariesTest, TargetsAreRelativeToTheTriggerOrCopied) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> relative = SpawnTrigger({5.0f, 2.0f, 0.0f});
    const Ref<TriggerBoundaries> absolute =
        SpawnTrigger({5.0f, 2.0f, 0.0f}, [](TriggerBoundaries& t) { t.areBoundariesRelative = false; });
    // The targets are worked out when the triggers start, so a frame has to pass before they are
    // read.
    world.Step();
    EXPECT_EQ(relative->numericBoundaries, boundaries);
    // Relative limits are added to the trigger's position: 2 + 10 = 12 and 2 - 10 = -8 vertically,
    // 5 - 10 = -5 and 5 + 10 = 15 horizontally.
    EXPECT_NEAR(relative->targetTop, 12.0f, kTolerance);
    EXPECT_NEAR(relative->targetBottom, -8.0f, kTolerance);
    EXPECT_NEAR(relative->targetLeft, -5.0f, kTolerance);
    EXPECT_NEAR(relative->targetRight, 15.0f, kTolerance);
    EXPECT_EQ(absolute->targetTop, 10.0f);
    EXPECT_EQ(absolute->targetBottom, -10.0f);
    EXPECT_EQ(absolute->targetLeft, -10.0f);
    EXPECT_EQ(absolute->targetRight, 10.0f);
    EXPECT_NEAR(relative->initialCameraSize, 4.5f, kTolerance);
}

TEST_F(TriggerBoundariesTest, ATriggerUsingNoSideClearsTheLimitsWithoutAnimating) {
    SpawnBoundedRig();
    // Two limits are switched on first, so that there is something for the trigger to clear.
    boundaries->useLeftBoundary = true;
    boundaries->useBottomBoundary = true;
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero(), [](TriggerBoundaries& t) {
        t.useTopBoundary = t.useBottomBoundary = t.useLeftBoundary = t.useRightBoundary = false;
    });
    Enter(trigger, Vector3::zero());
    world.Step(2);
    EXPECT_FALSE(boundaries->useLeftBoundary || boundaries->useRightBoundary || boundaries->useTopBoundary ||
                 boundaries->useBottomBoundary);
    EXPECT_FALSE(AnySideAnimated());
    EXPECT_FALSE(trigger->overridingPosition);
}

TEST_F(TriggerBoundariesTest, LimitsAlreadyInPlaceWithinAHundredthChangeNothing) {
    struct Row {
        const char* label;
        float leftOffBy;
        bool transition;
    };
    // The tolerance is 0.01: a left limit off by 0.005 counts as in place, one off by 0.05 does
    // not.
    for (const Row row : {Row{"within", 0.005f, false}, Row{"beyond", 0.05f, true}}) {
        SCOPED_TRACE(row.label);
        SpawnBoundedRig();
        // After the first flag come pairs of use and value; the third pair is the left limit, the
        // only one that varies. The other three already match the trigger's.
        boundaries->SetSettings({true, true, 10.0f, true, -10.0f, true, -10.0f + row.leftOffBy, true, 10.0f});
        const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero(), [](TriggerBoundaries& t) {
            // A zoom is requested as well, to show that limits already in place suppress the whole
            // transition, zoom and camera move included.
            t.changeZoom = true;
            t.targetZoom = 2.0f;
        });
        Enter(trigger, Vector3::zero());
        world.Step(2);
        EXPECT_EQ(AnySideAnimated(), row.transition);
        EXPECT_EQ(rig->zoomRoutine.IsSet(), row.transition);
        EXPECT_EQ(boundaries->moveCameraRoutine.IsSet(), row.transition);
        // Each row needs a fresh rig and trigger, or the routines of the previous one would still
        // be around.
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(trigger->gameObject());
    }
}

TEST_F(TriggerBoundariesTest, ZoomAsksTheRigForTheNewSizeUnlessItIsThere) {
    for (const bool alreadyThere : {false, true}) {
        SCOPED_TRACE(alreadyThere);
        SpawnBoundedRig(5.0f);
        const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero(), [](TriggerBoundaries& t) {
            t.changeZoom = true;
            t.zoomDuration = 0.5f;
            t.useTopBoundary = t.useBottomBoundary = false;
            t.leftBoundary = -30.0f;
            t.rightBoundary = 30.0f;
        });
        // Lets the trigger record the size of 5 before the rig is resized below. Recorded
        // afterwards, the smaller size would be divided by the zoom a second time.
        world.Step();
        ASSERT_NEAR(trigger->initialCameraSize, 5.0f, kTolerance);
        // The size the trigger will ask for: 5 / 1.5 = 3.3333. With the camera already there, no
        // zoom routine may start.
        if (alreadyThere) rig->SetSize(5.0f / 1.5f, 0.0f, EaseType::EaseInOut);
        Enter(trigger, Vector3::zero());
        EXPECT_EQ(rig->zoomRoutine.IsRunning(), !alreadyThere);
        // Slightly longer than the 0.5 s zoom, so both cases have settled on the same size.
        world.StepSeconds(0.6);
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 3.3333f, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(trigger->gameObject());
    }
}

TEST_F(TriggerBoundariesTest, SeveralMovingSidesEaseTheCameraUntilTheMoveEnds) {
    SpawnBoundedRig();
    // Gives the rig's own follow a lag, so that it would produce other positions than the override
    // does.
    rig->HorizontalSmoothness = 0.5f;
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero());
    // Well away from the eased path, which makes a passed-through input easy to tell from an
    // overridden one.
    const Vector3 input{7.0f, 7.0f, 0.0f};
    world.Step();
    Enter(trigger, {1.0f, 1.0f, 0.0f});
    ASSERT_EQ(trigger->boundariesAnimator->GetAnimationsCount(), 4);
    ASSERT_TRUE(trigger->overridingPosition);
    ASSERT_TRUE(boundaries->moveCameraRoutine.IsRunning());
    // 45 frames of 0.02 s are 0.9 s, and the move is still running after them. The 0.3 s stepped
    // further down take it past its end.
    for (int frame = 0; frame < 45; ++frame) {
        world.Step();
        // The camera takes the eased position, which the rig's own follow would not give.
        ASSERT_TRUE(trigger->overridingPosition) << "frame " << frame;
        EXPECT_EQ(rig->LocalPosition().x, trigger->overridePosition.x) << "frame " << frame;
        EXPECT_EQ(rig->LocalPosition().y, trigger->overridePosition.y) << "frame " << frame;
        // Calling it again by hand returns the stored position and ignores the input.
        ExpectNear(trigger->OverridePosition(0.02f, input), trigger->overridePosition);
    }
    // A disabled trigger hands the input back even in the middle of a move. It is enabled again so
    // that the end of the move is seen on a working trigger.
    trigger->SetEnabled(false);
    ExpectNear(trigger->OverridePosition(0.02f, input), input);
    trigger->SetEnabled(true);

    world.StepSeconds(0.3);
    EXPECT_FALSE(trigger->overridingPosition);
    EXPECT_FALSE(boundaries->moveCameraRoutine.IsSet());
    ExpectNear(trigger->OverridePosition(0.02f, input), input);
}

TEST_F(TriggerBoundariesTest, OneMovingSideLeavesTheCameraToTheRig) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero(), [](TriggerBoundaries& t) {
        // With the left side alone in use, just one limit animates, and that is too few to start a
        // camera move.
        t.useTopBoundary = t.useBottomBoundary = t.useRightBoundary = false;
        t.leftBoundary = -20.0f;
    });
    Enter(trigger, {1.0f, 1.0f, 0.0f});
    world.Step();
    EXPECT_FALSE(trigger->overridingPosition);
    EXPECT_FALSE(boundaries->moveCameraRoutine.IsSet());
    EXPECT_TRUE(boundaries->leftBoundaryRoutine.IsRunning());
    // The rig's unsmoothed follow has put the camera on the target, at the usual depth of -10.
    ExpectNear(rig->LocalPosition(), {1.0f, 1.0f, -10.0f});
}

TEST_F(TriggerBoundariesTest, EnteringAnotherTriggerReleasesTheFirstOverrideAtTheEndOfThatFrame) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> first = SpawnTrigger(Vector3::zero());
    // One side only: the second starts no camera move of its own.
    const Ref<TriggerBoundaries> second = SpawnTrigger({20.0f, 0.0f, 0.0f}, [](TriggerBoundaries& t) {
        t.useTopBoundary = t.useBottomBoundary = t.useLeftBoundary = false;
    });
    Enter(first, {1.0f, 0.0f, 0.0f});
    world.Step(3);
    ASSERT_TRUE(first->overridingPosition);
    Enter(second, {20.0f, 0.0f, 0.0f});
    // Enter returns after the very frame in which the second trigger took over, so the first
    // override must be gone by then, not a frame later.
    EXPECT_FALSE(first->overridingPosition);
    EXPECT_FALSE(second->overridingPosition);
    EXPECT_FALSE(first->IsCurrentTrigger());
    // The first one's move goes on, unheard.
    EXPECT_TRUE(boundaries->moveCameraRoutine.IsRunning());
}

TEST_F(TriggerBoundariesTest, OnlyTheLastStartingTriggerAppliesItsLimitsInStart) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> first = SpawnTrigger({50.0f, 0.0f, 0.0f});
    const Ref<TriggerBoundaries> second = SpawnTrigger({80.0f, 0.0f, 0.0f}, [](TriggerBoundaries& t) {
        t.useTopBoundary = false;
        t.leftBoundary = -3.0f;
    });
    // The starting role belongs to one trigger at a time: giving it to the second takes it away
    // from the first.
    first->SetSetAsStartingBoundaries(true);
    second->SetSetAsStartingBoundaries(true);
    EXPECT_FALSE(first->SetAsStartingBoundaries());
    EXPECT_TRUE(second->SetAsStartingBoundaries());
    world.Step();
    // The target is still at x = -100, so the trigger became current through the starting role and
    // not by being entered.
    EXPECT_TRUE(second->IsCurrentTrigger());
    EXPECT_FALSE(first->IsCurrentTrigger());
    // 80 - 3 = 77 on the left and 80 + 10 = 90 on the right. The limit and its target agree after
    // one frame, as starting limits are applied at once, without a routine.
    EXPECT_EQ(boundaries->leftBoundary, 77.0f);
    EXPECT_EQ(boundaries->targetLeftBoundary, 77.0f);
    EXPECT_EQ(boundaries->rightBoundary, 90.0f);
    EXPECT_EQ(boundaries->bottomBoundary, -10.0f);
    EXPECT_FALSE(boundaries->useTopBoundary);
    EXPECT_TRUE(boundaries->useBottomBoundary);
    EXPECT_FALSE(AnySideAnimated());
    EXPECT_FALSE(second->overridingPosition);
}

TEST_F(TriggerBoundariesTest, WithoutBoundariesOneIsAddedToTheRig) {
    rig = SpawnRig();
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero());
    world.Step();
    ASSERT_NE(trigger->numericBoundaries, nullptr);
    // The component goes onto the rig's object, not onto the trigger's.
    EXPECT_EQ(trigger->numericBoundaries->gameObject(), rig->gameObject());
}

TEST_F(TriggerBoundariesTest, WithoutARigTheTriggerIsInert) {
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero());
    // Nothing is resolved without a rig, and the trigger stays silent: no components are added and
    // no messages logged.
    world.Step(5);
    EXPECT_EQ(trigger->numericBoundaries, nullptr);
    EXPECT_EQ(trigger->boundariesAnimator, nullptr);
    EXPECT_EQ(eng::Object::FindObjectOfType<NumericBoundaries>(), nullptr);
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(TriggerBoundariesTest, ZeroDurationEnteredWhileTheRigStandsStillNeverPutsNaNIntoTheCamera) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> trigger =
        SpawnTrigger(Vector3::zero(), [](TriggerBoundaries& t) { t.transitionDuration = 0.0f; });
    // Tests wait scaled time: the first test after the pause comes in the first frame after it, while
    // the rig's DeltaTime is still the paused frame's 0. The rig's targets centre would still be the
    // paused one then, so the trigger tracks the target itself.
    trigger->CheckInterval = 0.01f;
    trigger->UseTargetsMidPoint = false;
    trigger->TrackedTransform = target;
    world.Step();
    world.SetTimeScale(0.0f);
    world.Step(2);
    // Moved during the pause, so the entry is noticed only once scaled time runs again.
    target->SetPosition({1.0f, 1.0f, 0.0f});
    world.Step(2);
    world.SetTimeScale(1.0f);
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();

        // Checked in every frame, since a NaN could appear for one frame and be overwritten by the
        // next.
        const Vector3 position = rig->LocalPosition();
        ASSERT_FALSE(std::isnan(position.x) || std::isnan(position.y)) << "frame " << frame;
        ASSERT_FALSE(std::isnan(boundaries->leftBoundary) || std::isnan(boundaries->topBoundary));
    }
    EXPECT_TRUE(trigger->IsCurrentTrigger());
    EXPECT_FALSE(trigger->overridingPosition);
    EXPECT_FALSE(boundaries->moveCameraRoutine.IsSet());
    // Exact comparison: a transition without duration has to land on the limits themselves, not
    // near them.
    EXPECT_EQ(boundaries->leftBoundary, -10.0f);
    EXPECT_EQ(boundaries->topBoundary, 10.0f);
    ExpectNear(rig->LocalPosition(), {1.0f, 1.0f, -10.0f});
}

TEST_F(TriggerBoundariesTest, ATriggerDestroyedMidTransitionLeavesTheAnimationsRunningSafely) {
    SpawnBoundedRig();
    const Ref<TriggerBoundaries> trigger = SpawnTrigger(Vector3::zero());
    Enter(trigger, {1.0f, 1.0f, 0.0f});
    world.Step(5);
    eng::Object::Destroy(trigger->gameObject());
    // Outlasts the rest of the transition. The limits must still arrive and the move must still
    // clear its routine, though the trigger that started them is gone.
    world.StepSeconds(1.2);
    EXPECT_FALSE(boundaries->moveCameraRoutine.IsSet());
    EXPECT_NEAR(boundaries->leftBoundary, -10.0f, kTolerance);
    EXPECT_NEAR(boundaries->topBoundary, 10.0f, kTolerance);
    // With the override gone along with its trigger, the rig follows the target again.
    ExpectNear(rig->LocalPosition(), {1.0f, 1.0f, -10.0f});
}

}  // namespace
}  // namespace camera::test
