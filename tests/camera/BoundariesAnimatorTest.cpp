/*
 * Checks how an animator carries the numeric limits of a 2D camera rig from their current values
 * to new ones. The fixture spawns the rig with its boundaries component; the tests write the
 * wanted sides and values into the animator, call Transition and read the result back from the
 * boundaries. A first animation step runs inside Transition itself, so some expectations hold
 * before another frame is stepped, while others need the world stepped beyond the transition's
 * duration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "camera/BoundariesAnimator.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/NumericBoundaries.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;

/// The rig on a view of 16 × 9 at the origin, with no targets (it stays put) and the boundaries on
/// its object using nothing.
class BoundariesAnimatorTest : public RigTest {
protected:
    void SetUp() override {
        rig = SpawnRig([&](GameObject& go, Lensrig2D&) {
            go.GetComponent<eng::Camera>()->SetOrthographicSize(4.5f);
            boundaries = go.AddComponent<NumericBoundaries>();
            boundaries->useBottomBoundary = false;
        });
        // One frame lets the rig move once, after which its DeltaTime is no longer 0. The first
        // step inside Transition uses that time, so without this frame an eased limit would still
        // stand at its starting edge.
        world.Step();
        animator = std::make_shared<BoundariesAnimator>(rig, boundaries);
    }

    void ExpectNoNaNLimits() const {
        EXPECT_FALSE(std::isnan(boundaries->leftBoundary));
        EXPECT_FALSE(std::isnan(boundaries->rightBoundary));
        EXPECT_FALSE(std::isnan(boundaries->topBoundary));
        EXPECT_FALSE(std::isnan(boundaries->bottomBoundary));
    }

    Ref<Lensrig2D> rig;
    Ref<NumericBoundaries> boundaries;
    std::shared_ptr<BoundariesAnimator> animator;
};

// The old left limit is -10 and the animator no longer wants it. A new right limit of 20 stays
// right of it, so only the right side animates and the left flag clears inside Transition. A new
// right limit of -30 passes it, so the left side stays in use with the target -30 - 100 × 16 =
// -1630, making two animations, and is dropped when they end.
TEST_F(BoundariesAnimatorTest, ASideTheNewLimitsDropIsKeptOnlyWhileTheOppositeLimitPassesIt) {
    ASSERT_NEAR(rig->ScreenSizeInWorld().x, 16.0f, kTolerance);
    struct Row {
        const char* label;
        float newRight;
        int animations;
        bool leftKept;
        float leftTarget;
    };
    const Row rows[] = {
        {"right of the old left: dropped at once", 20.0f, 1, false, -10.0f},
        {"left of the old left: pushed 100 views out, then dropped", -30.0f, 2, true,
         -30.0f - 100.0f * 16.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        boundaries->useLeftBoundary = true;
        boundaries->leftBoundary = -10.0f;
        boundaries->targetLeftBoundary = -10.0f;
        animator->useLeftBoundary = false;
        animator->useRightBoundary = true;
        animator->rightBoundary = row.newRight;
        EXPECT_EQ(animator->GetAnimationsCount(), row.animations);

        animator->Transition();
        EXPECT_EQ(boundaries->useLeftBoundary, row.leftKept);
        EXPECT_TRUE(boundaries->useRightBoundary);
        EXPECT_NEAR(boundaries->targetLeftBoundary, row.leftTarget, kTolerance);
        EXPECT_NEAR(boundaries->targetRightBoundary, row.newRight, kTolerance);
        EXPECT_EQ(boundaries->leftBoundaryRoutine.IsRunning(), row.leftKept);

        world.StepSeconds(1.1);
        EXPECT_FALSE(boundaries->useLeftBoundary);
        EXPECT_FALSE(animator->useLeftBoundary);
        EXPECT_FALSE(boundaries->leftBoundaryRoutine.IsRunning());
        EXPECT_FALSE(boundaries->rightBoundaryRoutine.IsRunning());
    }
}

TEST_F(BoundariesAnimatorTest, ALimitOutsideTheViewOnBothSidesJumpsAtTheFirstStep) {
    animator->useLeftBoundary = true;
    animator->leftBoundary = -50.0f;
    animator->useRightBoundary = true;
    animator->rightBoundary = 50.0f;
    // The view's edges: -8 and 8.
    animator->Transition();
    // No frame is stepped after Transition, so exact equality shows that the limits were set by
    // the step inside the call.
    EXPECT_EQ(boundaries->leftBoundary, -50.0f);
    EXPECT_EQ(boundaries->rightBoundary, 50.0f);
    EXPECT_TRUE(boundaries->useNumericBoundaries);
}

TEST_F(BoundariesAnimatorTest, ALimitInsideTheViewEasesAndWaitsAtTheEdge) {
    // Only the left limit, moving from the view's left edge (-8) to -2, inside the view: it eases
    // there, and the view is pushed along by the numeric boundaries.
    animator->useLeftBoundary = true;
    animator->leftBoundary = -2.0f;
    animator->transitionDuration = 0.2f;
    animator->Transition();
    // After the call's own step the limit has left -8 but not reached -2, while the target already
    // holds the final value.
    EXPECT_GT(boundaries->leftBoundary, -8.0f);
    EXPECT_LT(boundaries->leftBoundary, -2.0f);
    EXPECT_EQ(boundaries->targetLeftBoundary, -2.0f);
    world.StepSeconds(0.3);
    EXPECT_NEAR(boundaries->leftBoundary, -2.0f, kTolerance);
    EXPECT_TRUE(boundaries->useLeftBoundary);
    // Half the view is 8 wide, so a left edge resting on the limit of -2 puts the rig at x = 6.
    EXPECT_NEAR(rig->LocalPosition().x - 8.0f, -2.0f, kTolerance);
}

TEST_F(BoundariesAnimatorTest, AnimationsCountIsTheSidesThatWouldMove) {
    EXPECT_EQ(animator->GetAnimationsCount(), 0);
    animator->useLeftBoundary = true;
    animator->useRightBoundary = true;
    EXPECT_EQ(animator->GetAnimationsCount(), 2);
    animator->useTopBoundary = true;
    animator->useBottomBoundary = true;
    EXPECT_EQ(animator->GetAnimationsCount(), 4);
    // Counting changes nothing.
    EXPECT_FALSE(boundaries->useLeftBoundary);
    EXPECT_FALSE(boundaries->leftBoundaryRoutine.IsSet());
}

TEST_F(BoundariesAnimatorTest, EachTransitionRaisesStartedAtItsStartAndFinishedOnceAtItsEnd) {
    int started = 0;
    int finished = 0;
    animator->TransitionStarted = [&] { ++started; };
    animator->TransitionFinished = [&] { ++finished; };
    animator->transitionDuration = 0.1f;
    animator->useLeftBoundary = true;
    animator->leftBoundary = -20.0f;
    animator->useRightBoundary = true;
    animator->rightBoundary = 20.0f;

    // The second pass starts with the limits already at -20 and 20 and must still raise both
    // events, so the flags have to be rearmed between transitions.
    for (int transition = 1; transition <= 2; ++transition) {
        SCOPED_TRACE(transition);
        animator->Transition();
        EXPECT_EQ(started, transition);
        EXPECT_EQ(finished, transition - 1);
        // Two frames are 0.04 s of the 0.1 s duration, too early for a finish. The further 0.2 s
        // ends both sides, yet the count rises by one, not by two.
        world.Step(2);
        EXPECT_EQ(finished, transition - 1);
        world.StepSeconds(0.2);
        EXPECT_EQ(started, transition);
        EXPECT_EQ(finished, transition);
        EXPECT_FALSE(boundaries->transitionStartedFired);
        EXPECT_TRUE(boundaries->transitionFinishedFired);
    }
}

TEST_F(BoundariesAnimatorTest, WithoutAFinishCallbackTheNextTransitionRaisesNoStart) {
    int started = 0;
    animator->TransitionStarted = [&] { ++started; };
    animator->transitionDuration = 0.1f;
    animator->useLeftBoundary = true;
    animator->leftBoundary = -20.0f;
    animator->Transition();
    world.StepSeconds(0.2);
    // With TransitionFinished unassigned, the started flag is still set after the animation has
    // ended. The second Transition then leaves TransitionStarted uncalled, so the count stays at
    // 1.
    EXPECT_TRUE(boundaries->transitionStartedFired);
    animator->Transition();
    EXPECT_EQ(started, 1);
}

TEST_F(BoundariesAnimatorTest, ZeroDurationWhileTheRigStandsStillLandsAtOnceWithoutNaN) {
    // A time scale of 0 followed by one frame makes the rig's DeltaTime 0. With a duration of 0 as
    // well, elapsed time over duration would be 0 / 0, which is NaN in floating point.
    world.SetTimeScale(0.0f);
    world.Step();
    ASSERT_EQ(rig->DeltaTime(), 0.0f);
    int finished = 0;
    animator->TransitionFinished = [&] { ++finished; };
    animator->transitionDuration = 0.0f;
    animator->useLeftBoundary = true;
    animator->leftBoundary = -2.0f;
    animator->useRightBoundary = true;
    animator->rightBoundary = 3.0f;
    animator->useTopBoundary = true;
    animator->topBoundary = 1.0f;
    animator->useBottomBoundary = true;
    animator->bottomBoundary = -1.5f;

    animator->Transition();
    ExpectNoNaNLimits();
    EXPECT_EQ(boundaries->leftBoundary, -2.0f);
    EXPECT_EQ(boundaries->rightBoundary, 3.0f);
    EXPECT_EQ(boundaries->topBoundary, 1.0f);
    EXPECT_EQ(boundaries->bottomBoundary, -1.5f);
    world.Step(3);
    ExpectNoNaNLimits();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(boundaries->leftBoundaryRoutine.IsRunning());
    EXPECT_FALSE(boundaries->bottomBoundaryRoutine.IsRunning());
}

TEST_F(BoundariesAnimatorTest, AnimationsOutliveTheOwnersPointer) {
    animator->transitionDuration = 0.1f;
    animator->useLeftBoundary = true;
    animator->leftBoundary = -20.0f;
    animator->useRightBoundary = true;
    animator->rightBoundary = 20.0f;
    animator->Transition();
    // Drops the fixture's pointer while the 0.1 s transition is still running; the routines must
    // finish without it.
    animator.reset();
    world.StepSeconds(0.2);
    EXPECT_NEAR(boundaries->leftBoundary, -20.0f, kTolerance);
    EXPECT_NEAR(boundaries->rightBoundary, 20.0f, kTolerance);
}

}  // namespace
}  // namespace camera::test
