/*
 * Steps a path-following component frame by frame and compares its position, reported speed and
 * end flag with values worked out by hand. Path points are offsets from where the object stood at
 * the start, and the cycle option sets the order in which they are visited. The fixture fixes the
 * frame time and fills in the path before the world steps; a test may then adjust direction or
 * acceleration before the first Step. That first Step only puts the object on its first point, so
 * travel starts with the second, and the expected numbers count from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/testing/TestWorld.h"
#include "foundation/movement/CurvePathMovement.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::CurvePathMovement;
using foundation::CycleOptions;
using foundation::MovementDirection;
using foundation::PathMovementElement;
using foundation::PossibleAccelerationType;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Rejects both NaN and infinity, the results of dividing by a zero frame time or a zero segment
// length.
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Reads a mover's speed and position from its own Update: it runs at the default order, after movers.
class SpeedReader : public eng::MonoBehaviour {
    ENG_COMPONENT(SpeedReader, eng::MonoBehaviour)
public:
    // Must be set before the world steps, because Update uses it without a check.
    Ref<CurvePathMovement> mover;
    // Both lists grow by one entry a frame, so index 1 belongs to the second frame.
    std::vector<Vector3> speeds;
    std::vector<Vector3> positions;

    void Update() override {
        speeds.push_back(mover->CurrentSpeed());
        positions.push_back(mover->transform()->position());
    }
};

// Eight frames a second: binary-exact steps.
class CurvePathMovementTest : public ::testing::Test {
protected:
    // At the speed of 2 used in most tests, a frame covers 0.25 units.
    CurvePathMovementTest() { world.SetDeltaTime(0.125); }

    Ref<CurvePathMovement> SpawnMover(const Vector3& start, std::vector<PathMovementElement> points,
                                      CycleOptions cycle, float speed) {
        return world
            .Spawn("Mover",
                   [&](GameObject& go) {
                       // The callback captures the parameters by reference and moves the points
                       // out, so it must run once, before this function returns.
                       go.transform()->SetPosition(start);
                       const Ref<CurvePathMovement> mover = go.AddComponent<CurvePathMovement>();
                       mover->PathElements = std::move(points);
                       mover->CycleOption = cycle;
                       mover->MovementSpeed = speed;
                   })
            ->GetComponent<CurvePathMovement>();
    }

    static Vector3 PositionOf(const Ref<CurvePathMovement>& mover) { return mover->transform()->position(); }

    TestWorld world;
};

TEST_F(CurvePathMovementTest, WalksAnOnlyOncePathWaitingAtADelayedPoint) {
    const Ref<CurvePathMovement> mover = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(1, 0, 0), 0.5f}, {Vector3(1, 1, 0), 0.0f}},
        CycleOptions::OnlyOnce, 2.0f);

    struct Row {
        Vector3 position;
        Vector3 speed;
    };
    const Vector3 right(2, 0, 0);
    const Vector3 up(0, 2, 0);
    // The wait of 0.5 s is four frames long, but only three stand still: the fourth, frame 9, uses
    // up the wait and moves in the same step. Passing point 1 in frame 5 still reports full speed,
    // while arriving at the last point in frame 12 reports zero.
    const Row frames[] = {
        {Vector3(0, 0, 0), Vector3::zero()},                                       // 1: on the first point
        {Vector3(0.25f, 0, 0), right},       {Vector3(0.5f, 0, 0), right},         // 2-3
        {Vector3(0.75f, 0, 0), right},       {Vector3(1, 0, 0), right},            // 4-5: reaches point 1
        {Vector3(1, 0, 0), Vector3::zero()}, {Vector3(1, 0, 0), Vector3::zero()},  // 6-7: waits 0.5 s
        {Vector3(1, 0, 0), Vector3::zero()},                                       // 8
        {Vector3(1, 0.25f, 0), up},          {Vector3(1, 0.5f, 0), up},            // 9-10
        {Vector3(1, 0.75f, 0), up},          {Vector3(1, 1, 0), Vector3::zero()},  // 11-12: the end
    };
    int frame = 0;
    for (const Row& row : frames) {
        SCOPED_TRACE(++frame);
        world.Step();
        ExpectNear(PositionOf(mover), row.position);
        ExpectNear(mover->CurrentSpeed(), row.speed);
        // The flag turns true in the very frame that lands on the last point, not one later.
        EXPECT_EQ(mover->endReached(), frame == 12);
    }

    // A finished path neither restarts nor drifts in further frames.
    world.Step(10);
    ExpectNear(PositionOf(mover), Vector3(1, 1, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3::zero());
    EXPECT_TRUE(mover->endReached());
}

TEST_F(CurvePathMovementTest, VisitsThePointsInTheOrderOfItsCycle) {
    struct Row {
        const char* label;
        CycleOptions cycle;
        MovementDirection direction;
        std::vector<float> visited;  // x of the point reached in each frame
    };
    // Descending from the first point finds nothing before it: back and forth goes to point 1
    // after all, while the loop wraps round to point 2. Only once repeats the last point from then
    // on.
    const Row rows[] = {
        {"back and forth",
         CycleOptions::BackAndForth,
         MovementDirection::Ascending,
         {0, 1, 2, 1, 0, 1, 2, 1}},
        {"back and forth, descending start",
         CycleOptions::BackAndForth,
         MovementDirection::Descending,
         {0, 1, 2, 1, 0, 1}},
        {"loop", CycleOptions::Loop, MovementDirection::Ascending, {0, 1, 2, 0, 1, 2}},
        {"loop, descending start", CycleOptions::Loop, MovementDirection::Descending, {0, 2, 1, 0, 2, 1}},
        {"only once", CycleOptions::OnlyOnce, MovementDirection::Ascending, {0, 1, 2, 2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A step of 80 units a frame reaches any target in one frame.
        const Ref<CurvePathMovement> mover = SpawnMover(
            Vector3(10, 0, 0), {{Vector3(0, 0, 0), 0.0f}, {Vector3(1, 0, 0), 0.0f}, {Vector3(2, 0, 0), 0.0f}},
            row.cycle, 640.0f);
        // Set after spawning but before the first Step, which is early enough to decide the first
        // target.
        mover->LoopInitialMovementDirection = row.direction;
        std::vector<float> visited;
        for (std::size_t i = 0; i < row.visited.size(); ++i) {
            world.Step();
            // The object starts at x = 10 and the points are offsets from there, so taking 10 off
            // gives the point's own x.
            visited.push_back(PositionOf(mover).x - 10.0f);
        }
        // Exact equality works because a step longer than the remaining distance lands on the
        // point itself and does not overshoot.
        EXPECT_EQ(visited, row.visited);
        // All rows share one world, so the finished mover is switched off before the next is
        // spawned.
        mover->gameObject()->SetActive(false);
    }
}

TEST_F(CurvePathMovementTest, ASinglePointHoldsTheObjectOnIt) {
    for (const CycleOptions cycle :
         {CycleOptions::BackAndForth, CycleOptions::Loop, CycleOptions::OnlyOnce}) {
        SCOPED_TRACE(static_cast<int>(cycle));
        const Ref<CurvePathMovement> mover =
            SpawnMover(Vector3(5, 5, 0), {{Vector3(1, 2, 0), 0.0f}}, cycle, 2.0f);
        world.Step();
        // The start (5, 5) plus the offset (1, 2).
        ExpectNear(PositionOf(mover), Vector3(6, 7, 0));  // placed on the point when it starts

        world.Step(6);
        ExpectNear(PositionOf(mover), Vector3(6, 7, 0));
        ExpectNear(mover->CurrentSpeed(), Vector3::zero());
        // With a single point there is no end to arrive at, even for a path walked only once.
        EXPECT_FALSE(mover->endReached());
        mover->gameObject()->SetActive(false);
    }
}

TEST_F(CurvePathMovementTest, TimeScaleZeroFreezesMovementAndDelaysWithoutNaN) {
    const Ref<CurvePathMovement> mover = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(1, 0, 0), 0.25f}, {Vector3(1, 1, 0), 0.0f}},
        CycleOptions::OnlyOnce, 2.0f);
    // One frame on the first point, then two of 0.25.
    world.Step(3);
    ExpectNear(PositionOf(mover), Vector3(0.5f, 0, 0));

    world.SetTimeScale(0.0f);
    world.Step(4);
    ExpectNear(PositionOf(mover), Vector3(0.5f, 0, 0));
    // With a frame time of zero, displacement over time would be 0 / 0, so the speed has to come
    // out as zero without that division.
    EXPECT_TRUE(IsFinite(mover->CurrentSpeed()));
    ExpectNear(mover->CurrentSpeed(), Vector3::zero());

    // Frozen half way through the wait: the wait resumes where it stopped.
    world.SetTimeScale(1.0f);
    world.Step(2);  // reaches (1, 0, 0) and starts waiting 0.25 s
    world.SetTimeScale(0.0f);
    world.Step(4);
    world.SetTimeScale(1.0f);
    // The 0.25 s wait is two frames: this one holds, and the next completes the wait and already
    // moves 0.25 up. The four frozen frames count for nothing.
    world.Step(1);
    ExpectNear(PositionOf(mover), Vector3(1, 0, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3::zero());
    world.Step(1);
    ExpectNear(PositionOf(mover), Vector3(1, 0.25f, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3(0, 2, 0));
}

TEST_F(CurvePathMovementTest, CurrentSpeedIsTheFrameDisplacementOverDeltaTime) {
    // Under ease-out the speed changes every frame.
    const Ref<CurvePathMovement> mover = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(0, 2, 0), 0.0f}}, CycleOptions::Loop, 2.0f);
    mover->AccelerationType = PossibleAccelerationType::EaseOut;
    // Spends the frame that only places the object, so that the loop starts with real movement.
    world.Step();

    float y = 0.0f;
    for (int frame = 2; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        world.Step();
        // Under this law, speed × frame time, 2 × 0.125, is the share of the remaining distance
        // and not a length. From 0 toward 2 the positions are 0.5, 0.875 and so on, and the speeds
        // 4, then 3.
        const float expected = y + (2.0f - y) * 0.25f;  // a quarter of the way each frame
        EXPECT_NEAR(PositionOf(mover).y, expected, 1e-5f);
        ExpectNear(mover->CurrentSpeed(), Vector3(0, (expected - y) / 0.125f, 0));
        y = expected;
    }
}

TEST_F(CurvePathMovementTest, CurveLawScalesTheStepByTheCurveAlongTheSegment) {
    // A flat curve at one half halves the speed.
    const Ref<CurvePathMovement> half = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}}, CycleOptions::OnlyOnce, 2.0f);
    half->AccelerationType = PossibleAccelerationType::AnimationCurve;
    half->Acceleration = eng::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    world.Step(5);
    EXPECT_NEAR(PositionOf(half).x, 4 * 0.125f, 1e-5f);  // frame 1 on the point, then 0.125 a frame
    // The reported speed is the one after the curve: 2 × 0.5.
    ExpectNear(half->CurrentSpeed(), Vector3(1, 0, 0));
    half->gameObject()->SetActive(false);

    // The default curve leaves at full speed and slows toward the next point, which it still reaches.
    const Ref<CurvePathMovement> eased = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}}, CycleOptions::OnlyOnce, 2.0f);
    eased->AccelerationType = PossibleAccelerationType::AnimationCurve;
    std::vector<float> moves;
    float x = 0.0f;
    // The frame limit turns a mover that never arrives into a failed check below and not an
    // endless loop.
    for (int frame = 0; frame < 400 && !eased->endReached(); ++frame) {
        world.Step();
        const float move = PositionOf(eased).x - x;
        x = PositionOf(eased).x;
        // Frames without movement, such as the first, are left out because a zero would break the
        // strictly falling order checked below.
        if (move > 0.0f) moves.push_back(move);
        ASSERT_TRUE(IsFinite(eased->CurrentSpeed()));
    }
    ASSERT_TRUE(eased->endReached());
    ASSERT_GT(moves.size(), 2u);
    // 2 × 0.125 unreduced, so the curve's value at the start of the segment is 1.
    EXPECT_NEAR(moves.front(), 0.25f, 1e-5f);
    for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_LT(moves[i], moves[i - 1]) << "move " << i;
    // Arrival may be declared slightly short of the point; within 0.1 is accepted.
    EXPECT_GT(x, 4.0f - 0.1f);
}

TEST_F(CurvePathMovementTest, CurveLawPassesTwoPointsAtOnePlaceWithoutDividingByZero) {
    // The second and third points coincide, so the segment between them has length zero and
    // progress along it cannot be found by dividing by that length.
    const Ref<CurvePathMovement> mover = SpawnMover(Vector3::zero(),
                                                    {{Vector3(0, 0, 0), 0.0f},
                                                     {Vector3(1, 0, 0), 0.0f},
                                                     {Vector3(1, 0, 0), 0.0f},
                                                     {Vector3(1, 1, 0), 0.0f}},
                                                    CycleOptions::OnlyOnce, 2.0f);
    mover->AccelerationType = PossibleAccelerationType::AnimationCurve;
    mover->Acceleration = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    for (int frame = 0; frame < 40 && !mover->endReached(); ++frame) {
        world.Step();
        // Checked in every frame, since a NaN position would spread to all later ones.
        ASSERT_TRUE(IsFinite(PositionOf(mover)));
        ASSERT_TRUE(IsFinite(mover->CurrentSpeed()));
    }
    EXPECT_TRUE(mover->endReached());
    ExpectNear(PositionOf(mover), Vector3(1, 1, 0));
}

TEST_F(CurvePathMovementTest, RunsBeforeDefaultOrderComponentsSoTheyReadThisFramesSpeed) {
    // The reader is created first, so only the order puts the mover ahead of it.
    const Ref<SpeedReader> reader =
        world.Spawn("Reader", [](GameObject& go) { go.AddComponent<SpeedReader>(); })
            ->GetComponent<SpeedReader>();
    const Ref<CurvePathMovement> mover =
        SpawnMover(Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}},
                   CycleOptions::BackAndForth, 2.0f);
    reader->mover = mover;
    world.Step(3);
    ASSERT_EQ(reader->speeds.size(), 3u);
    // The second frame is the first with movement. Had the reader run before the mover, it would
    // have seen the first frame's zero here, and the positions below would lag one step behind.
    ExpectNear(reader->speeds[1], Vector3(2, 0, 0));
    ExpectNear(reader->positions[1], Vector3(0.25f, 0, 0));
    ExpectNear(reader->positions[2], Vector3(0.5f, 0, 0));
}

TEST_F(CurvePathMovementTest, HeldByCanMoveItStaysAndReportsNoSpeed) {
    const Ref<CurvePathMovement> mover =
        SpawnMover(Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}},
                   CycleOptions::BackAndForth, 2.0f);
    world.Step(3);
    ExpectNear(mover->CurrentSpeed(), Vector3(2, 0, 0));

    mover->SetCanMove(false);
    world.Step(2);
    ExpectNear(PositionOf(mover), Vector3(0.5f, 0, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3::zero());

    mover->SetCanMove(true);
    world.Step();
    // Movement goes on from where it was held, at 0.5, with no catching up for the two held
    // frames.
    ExpectNear(PositionOf(mover), Vector3(0.75f, 0, 0));
}

TEST_F(CurvePathMovementTest, ReinitialisingReturnsToTheFirstPointOfTheOriginalStart) {
    const Ref<CurvePathMovement> mover =
        SpawnMover(Vector3(10, 3, 0), {{Vector3(1, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}},
                   CycleOptions::OnlyOnce, 2.0f);
    // Three units take 12 moving frames after the first, so 30 is ample.
    world.Step(30);
    ASSERT_TRUE(mover->endReached());
    ExpectNear(PositionOf(mover), Vector3(14, 3, 0));

    mover->Initialization();
    // Takes effect at once, without a Step. The base is the original start, 10 + 1 = 11; measured
    // from the current position it would be 15.
    ExpectNear(PositionOf(mover), Vector3(11, 3, 0));
    ExpectNear(mover->_originalTransformPosition(), Vector3(10, 3, 0));
    EXPECT_FALSE(mover->endReached());
    world.Step(2);
    // As after spawning, the first of the two frames covers no distance and the second moves 0.25.
    ExpectNear(PositionOf(mover), Vector3(11.25f, 3, 0));
}

TEST_F(CurvePathMovementTest, ChangeDirectionTurnsBackTowardThePreviousPoint) {
    const Ref<CurvePathMovement> mover = SpawnMover(
        Vector3::zero(), {{Vector3(0, 0, 0), 0.0f}, {Vector3(2, 0, 0), 0.0f}, {Vector3(4, 0, 0), 0.0f}},
        CycleOptions::BackAndForth, 2.0f);
    world.Step(3);
    // After three frames the object is at x = 0.5, still on its way to the second point.
    ExpectNear(mover->currentPoint(), Vector3(2, 0, 0));

    mover->ChangeDirection();
    // The target changes within the call, before a further Step, and the object then turns round
    // in mid-segment: 0.5 - 0.25.
    ExpectNear(mover->currentPoint(), Vector3(0, 0, 0));
    world.Step();
    ExpectNear(PositionOf(mover), Vector3(0.25f, 0, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3(-2, 0, 0));
}

TEST_F(CurvePathMovementTest, AnEmptyPathNeverMovesEvenWhenFilledLater) {
    const Ref<CurvePathMovement> mover = SpawnMover(Vector3(3, 0, 0), {}, CycleOptions::Loop, 2.0f);
    world.Step(2);
    // The flag stays true, so it cannot be used to tell that a path is empty.
    EXPECT_TRUE(mover->CanMove());
    ExpectNear(PositionOf(mover), Vector3(3, 0, 0));

    // Points added after initialisation wait for the next one.
    mover->PathElements = {{Vector3(0, 0, 0), 0.0f}, {Vector3(1, 0, 0), 0.0f}};
    world.Step(2);
    ExpectNear(PositionOf(mover), Vector3(3, 0, 0));
    ExpectNear(mover->CurrentSpeed(), Vector3::zero());

    // Initialising again takes up the new points, still measured from x = 3: one frame on the
    // first point, then 0.25 of travel.
    mover->Initialization();
    world.Step(2);
    ExpectNear(PositionOf(mover), Vector3(3.25f, 0, 0));
}

}  // namespace
