/*
 * Tests a component that works out which path point its object should head for but leaves the
 * moving to others, and the coroutine-based enumerator for path points. The fixture spawns a
 * tracker with three points at x 0, 1 and 2, and the tests then alternate stepping the world with
 * placing the object by hand. A step compares the object's position with the current target and,
 * when it is close enough, moves the target on in the order of the chosen cycle. The enumerator
 * tests stand apart and need no world.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "foundation/movement/PathEnumerator.h"
#include "foundation/movement/PathMovement.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::CycleOptions;
using foundation::MovementDirection;
using foundation::PathEnumerator;
using foundation::PathMovement;
using foundation::PathMovementElement;

// Compares axis by axis with non-fatal checks, so one bad vector reports each wrong axis by its
// letter and the test carries on.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << "y";
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << "z";
}

class PathMovementTest : public ::testing::Test {
protected:
    // The path and cycle are set inside the spawn callback, so they are in place before a test
    // takes its first step. The points are offsets from the start position, not world positions.
    Ref<PathMovement> SpawnTracker(const Vector3& start, CycleOptions cycle,
                                   MovementDirection direction = MovementDirection::Ascending) {
        return world
            .Spawn("Tracker",
                   [&](GameObject& go) {
                       go.transform()->SetPosition(start);
                       const Ref<PathMovement> tracker = go.AddComponent<PathMovement>();
                       tracker->PathElements = {
                           {Vector3(0, 0, 0), 0.0f}, {Vector3(1, 0, 0), 0.0f}, {Vector3(2, 0, 0), 0.0f}};
                       tracker->CycleOption = cycle;
                       tracker->LoopInitialMovementDirection = direction;
                   })
            ->GetComponent<PathMovement>();
    }

    TestWorld world;
};

TEST_F(PathMovementTest, NeverMovesItsObjectAndAdvancesOnceFromTheFirstPoint) {
    const Ref<PathMovement> tracker = SpawnTracker(Vector3(5, 1, 0), CycleOptions::BackAndForth);
    world.Step();
    // Placed on the first point, which it stands on, so the target moves on to the second.
    ExpectNear(tracker->transform()->position(), Vector3(5, 1, 0));
    ExpectNear(tracker->GetCurrentPoint(), Vector3(1, 0, 0));
    // The target is the start position plus the current point: (5,1,0) + (1,0,0) = (6,1,0).
    ExpectNear(tracker->GetCurrentTargetPosition(), Vector3(6, 1, 0));

    // The object stays a full unit from its target, so twenty more frames must not advance it.
    world.Step(20);
    ExpectNear(tracker->transform()->position(), Vector3(5, 1, 0));
    ExpectNear(tracker->GetCurrentPoint(), Vector3(1, 0, 0));
}

TEST_F(PathMovementTest, AdvancesInTheOrderOfItsCycleAsTheObjectReachesEachTarget) {
    struct Row {
        const char* label;
        CycleOptions cycle;
        MovementDirection direction;
        std::vector<float> targets;  // x of the target after each frame
    };
    // The first value comes from the opening step, where the object still stands on point 0:
    // ascending gives 1, while a descending loop wraps from 0 to 2. Back and forth turns round at
    // both ends, and only once stays on 2 after reaching it.
    const Row rows[] = {
        {"back and forth", CycleOptions::BackAndForth, MovementDirection::Ascending, {1, 2, 1, 0, 1, 2, 1}},
        {"loop", CycleOptions::Loop, MovementDirection::Ascending, {1, 2, 0, 1, 2}},
        {"loop, descending start", CycleOptions::Loop, MovementDirection::Descending, {2, 1, 0, 2, 1}},
        {"only once", CycleOptions::OnlyOnce, MovementDirection::Ascending, {1, 2, 2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<PathMovement> tracker = SpawnTracker(Vector3(-3, 0, 0), row.cycle, row.direction);
        std::vector<float> targets;
        for (std::size_t i = 0; i < row.targets.size(); ++i) {
            world.Step();
            targets.push_back(tracker->GetCurrentPoint().x);
            // The outside mover: a step that ends just inside the minimum distance of the target.
            tracker->transform()->SetPosition(tracker->GetCurrentTargetPosition() + Vector3(0.09f, 0, 0));
        }
        // Exact comparison works here because the values are small whole numbers taken straight
        // from the path points.
        EXPECT_EQ(targets, row.targets);
        EXPECT_EQ(tracker->endReached(), row.cycle == CycleOptions::OnlyOnce);
        // The rows share one world, so a finished tracker is switched off before the next row
        // steps that world.
        tracker->gameObject()->SetActive(false);
    }
}

TEST_F(PathMovementTest, KeepsItsTargetUntilTheObjectIsCloserThanTheMinimumDistance) {
    const Ref<PathMovement> tracker = SpawnTracker(Vector3::zero(), CycleOptions::BackAndForth);
    world.Step();
    tracker->transform()->SetPosition(Vector3(1.1f, 0, 0));  // exactly at the distance: not reached
    world.Step();
    ExpectNear(tracker->GetCurrentPoint(), Vector3(1, 0, 0));
    // This position is off the path in y by 0.05, which is under the minimum distance, so the next
    // step advances from 1 to 2.
    tracker->transform()->SetPosition(Vector3(1, 0.05f, 0));
    world.Step();
    ExpectNear(tracker->GetCurrentPoint(), Vector3(2, 0, 0));
}

TEST_F(PathMovementTest, ChangeDirectionTurnsTheTargetBack) {
    const Ref<PathMovement> tracker = SpawnTracker(Vector3::zero(), CycleOptions::BackAndForth);
    world.Step();
    // Fatal on purpose: the turn below means nothing unless the target is already the second
    // point.
    ASSERT_EQ(tracker->GetCurrentPoint().x, 1.0f);

    // The turn takes effect inside the call, without a step: the target goes from 1 back to 0.
    tracker->ChangeDirection();
    EXPECT_EQ(tracker->GetCurrentPoint().x, 0.0f);
    EXPECT_EQ(tracker->currentIndex(), 0);
    // Back on the first point, it turns forward again.
    world.Step();
    EXPECT_EQ(tracker->GetCurrentPoint().x, 1.0f);
}

TEST_F(PathMovementTest, AnEmptyPathOnlySetsTheFlags) {
    // Built without the fixture's helper, because that helper fills in a path and this test needs
    // PathElements left empty.
    const Ref<PathMovement> tracker = world
                                          .Spawn("Tracker",
                                                 [](GameObject& go) {
                                                     go.transform()->SetPosition(Vector3(2, 2, 0));
                                                     go.AddComponent<PathMovement>();
                                                 })
                                          ->GetComponent<PathMovement>();
    world.Step(3);
    EXPECT_TRUE(tracker->CanMove());
    EXPECT_FALSE(tracker->_originalTransformPositionStatus());
    ExpectNear(tracker->transform()->position(), Vector3(2, 2, 0));
    // With no points to read, the current point is zero and not the object's own position (2,2,0).
    ExpectNear(tracker->GetCurrentPoint(), Vector3::zero());
}

// Yields x = 0, 1, 2 and so on without end, and throws in place of the value numbered failAt.
// Failing(2) therefore gives 0 and 1, and its third advance throws.
PathEnumerator Failing(int failAt) {
    for (int i = 0;; ++i) {
        if (i == failAt) throw std::runtime_error("broken path");
        co_yield Vector3(static_cast<float>(i), 0, 0);
    }
}

TEST(PathEnumerator, IsZeroBeforeTheFirstAdvanceAndEndsOnAnError) {
    // A default-constructed enumerator holds no coroutine, yet advancing and reading it must still
    // work.
    PathEnumerator none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_FALSE(none.MoveNext());
    ExpectNear(none.Current(), Vector3::zero());

    PathEnumerator failing = Failing(2);
    ExpectNear(failing.Current(), Vector3::zero());
    ASSERT_TRUE(failing.MoveNext());
    ASSERT_TRUE(failing.MoveNext());
    ExpectNear(failing.Current(), Vector3(1, 0, 0));
    // The error raised in the coroutine comes out of MoveNext. After that the enumerator counts as
    // ended: advancing returns false, and the last yielded value, (1,0,0), stays readable.
    EXPECT_THROW(failing.MoveNext(), std::runtime_error);
    EXPECT_FALSE(failing.MoveNext());
    ExpectNear(failing.Current(), Vector3(1, 0, 0));

    // Moving hands over the coroutine and leaves the source unset. The new owner reports being set
    // even though its sequence has already ended.
    PathEnumerator moved = std::move(failing);
    EXPECT_TRUE(moved.IsSet());
    EXPECT_FALSE(failing.IsSet());
}

}  // namespace
