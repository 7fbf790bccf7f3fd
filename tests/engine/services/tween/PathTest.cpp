/*
 * Checks movement along cubic curves in two forms: Bezier groups handed to Tweens::Move, and
 * splines built from points or from the children listed in a TweenPath. Progress is expected to
 * mean distance travelled, not curve parameter. The Bezier test compares against a curve measured
 * independently here, while the spline tests mostly use points on a line, where lengths are known
 * by hand. Too few points, a destroyed mover and a destroyed path point are covered as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/Ease.h"
#include "engine/services/tween/TweenPath.h"
#include "engine/services/tween/TweenSpline.h"
#include "engine/services/tween/Tweens.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An independent reference: the cubic through p0 and p1 with controls c0 (leaving p0) and c1 (reaching
// p1), walked with many small chords to the point at half its length.
Vector3 ReferenceMidpoint(Vector3 p0, Vector3 c0, Vector3 c1, Vector3 p1) {
    // Evaluates the Bernstein form in double and narrows to float only for the finished
    // coordinate.
    const auto at = [&](double u) {
        const double v = 1.0 - u;
        const auto axis = [&](float a, float b, float c, float d) {
            return static_cast<float>(v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d);
        };
        return Vector3(axis(p0.x, c0.x, c1.x, p1.x), axis(p0.y, c0.y, c1.y, p1.y),
                       axis(p0.z, c0.z, c1.z, p1.z));
    };
    constexpr int kSteps = 20000;
    // lengths[i] is the chord total from p0 to step i, so the last entry is the whole length and
    // the entries never decrease.
    std::vector<double> lengths{0.0};
    for (int i = 1; i <= kSteps; ++i) {
        lengths.push_back(lengths.back() + Vector3::Distance(at((i - 1.0) / kSteps), at(double(i) / kSteps)));
    }
    for (int i = 1; i <= kSteps; ++i) {
        // The first step to reach half the length is the answer, at most 1/20000 of the parameter
        // past the true midpoint.
        if (lengths[i] >= lengths.back() / 2) return at(double(i) / kSteps);
    }
    // Not reached for ordinary lengths, since the last entry is at least half of itself; only NaN
    // lengths fall through to here.
    return p1;
}

class PathWorld : public ::testing::Test {
protected:
    // The service goes in before a test body runs, because starting a tween without one raises an
    // error.
    PathWorld() { world.engine().Install<Tweens>(); }
    TestWorld world;
};

TEST_F(PathWorld, BezierMoveWalksArcLengthAndEndsOnTheLastPoint) {
    // One group: start, end control, start control, end. Lopsided so that arc length and curve
    // parameter disagree.
    const Vector3 p0(0, 0, 0), c1(1, 1, 0), c0(0, 8, 0), p1(12, 0, 0);
    const std::array<Vector3, 4> path{p0, c1, c0, p1};
    const Ref<GameObject> mover = world.Spawn("Camera");
    Tweens::Move(mover->transform(), path, 4.5f).SetEase(Ease::InOutQuad);
    // 0.25 is exact in binary, so 4.5 s is exactly 18 frames, split below into 1 + 8 + 9.
    world.SetDeltaTime(0.25);

    world.Step();
    // Leaving p0 toward the start control c0 (straight up), not toward c1.
    const Vector3 early = mover->transform()->position();
    // Near its start a Bezier heads for its leaving control. Toward c0 that is straight up, with x
    // close to 0; toward c1 = (1, 1, 0) x and y would grow about equally and the second check
    // would fail.
    EXPECT_GT(early.y, 0.0f);
    EXPECT_LT(early.x, 0.25f * early.y);

    world.Step(8);  // 2.25 s: half the time, and ease 4 is at half its progress
    ExpectNear(mover->transform()->position(), ReferenceMidpoint(p0, c0, c1, p1), 0.02f);

    world.Step(9);  // 4.5 s
    const Vector3 end = mover->transform()->position();
    // Compared exactly, because the tween must land on the given point and not on a computed one
    // near it.
    EXPECT_TRUE(end.x == p1.x && end.y == p1.y && end.z == p1.z);
    world.Step(3);
    EXPECT_EQ(Tweens::service().count(), 0);
}

TEST_F(PathWorld, BezierMoveNeedsGroupsOfFourPoints) {
    const Ref<GameObject> mover = world.Spawn("Mover");
    // Zero is divisible by four yet is rejected as well, so divisibility alone is not the rule.
    for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
        SCOPED_TRACE(count);
        world.log().Clear();
        const std::vector<Vector3> path(count, Vector3(1, 2, 3));
        const Tween tween = Tweens::Move(mover->transform(), path, 1.0f);
        EXPECT_EQ(tween.id(), TweenService::kNoTween);
        EXPECT_EQ(world.log().Count(LogType::Error, "groups of four"), 1);
    }
    world.log().Clear();
    world.Step(3);
    EXPECT_EQ(Tweens::service().count(), 0);
    // The path points all sit at (1, 2, 3), so a mover still at the origin shows that no rejected
    // path touched it.
    const Vector3 at = mover->transform()->position();
    EXPECT_TRUE(at.x == 0 && at.y == 0 && at.z == 0);
}

TEST_F(PathWorld, BezierMoveOfADestroyedObjectStops) {
    const std::array<Vector3, 4> path{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)};
    const Ref<GameObject> mover = world.Spawn("Mover");
    const Tween tween = Tweens::Move(mover->transform(), path, 1.0f);
    world.Step();
    // The mover goes away in the middle of its tween, which must then end by itself without a
    // cancel.
    Object::Destroy(mover);
    world.Step(80);
    EXPECT_FALSE(tween.IsTweening());
}

TEST(TweenSpline, CollinearSplineIsWalkedByArcLength) {
    TestWorld world;
    // The outer points only shape the ends. The curve runs from the second point to the third,
    // which is why its length is 400 and not 600.
    const std::array<Vector3, 4> points{Vector3(-100, 0, 0), Vector3(0, 0, 0), Vector3(400, 0, 0),
                                        Vector3(500, 0, 0)};
    const TweenSpline spline(points);
    EXPECT_NEAR(spline.distance(), 400.0f, 1e-3f);
    // The curve parameter runs unevenly here (x(t) = 250t + 450t² - 300t³), so only a walk by arc
    // length lands on these.
    const struct {
        float ratio;
        float x;
    } rows[] = {{0.0f, 0.0f},   {0.25f, 100.0f}, {0.5f, 200.0f}, {0.9f, 360.0f},
                {1.0f, 400.0f}, {-1.0f, 0.0f},   {2.0f, 400.0f}};
    // Taking ratio 0.25 as the curve parameter would give x = 62.5 + 28.1 - 4.7 = 85.9 instead of
    // 100. Ratio 0.5 gives 200 either way, so it cannot tell the two apart. Ratios -1 and 2 clamp
    // to the ends.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        ExpectNear(spline.point(row.ratio), Vector3(row.x, 0, 0), 1e-3f);
    }

    const Ref<GameObject> car = world.Spawn("Car");
    // place turns the transform as well as moving it: forward follows the direction of travel,
    // here +x, with the given up vector kept.
    spline.place(car->transform(), 0.5f, Vector3::up());
    ExpectNear(car->transform()->position(), Vector3(200, 0, 0), 1e-3f);
    ExpectNear(car->transform()->forward(), Vector3::right(), 1e-5f);
    ExpectNear(car->transform()->up(), Vector3::up(), 1e-5f);
}

TEST(TweenSpline, CurvedSplinePassesThroughItsInnerPoints) {
    TestWorld world;
    const std::array<Vector3, 5> points{Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 0),
                                        Vector3(2, 1, 0), Vector3(3, 0, 0)};
    const TweenSpline spline(points);
    ExpectNear(spline.point(0.0f), points[1], 1e-6f);
    ExpectNear(spline.point(1.0f), points[3], 1e-6f);
    float nearest = 1e9f;
    // The ratio at which the curve meets the middle point is not known beforehand, so it is
    // searched for. The curve is under 2.7 long, so 2000 steps put samples at most about 0.0013
    // apart and one falls within 0.001 of the point.
    for (int i = 0; i <= 2000; ++i) {
        nearest = std::min(nearest, Vector3::Distance(spline.point(i / 2000.0f), points[2]));
    }
    EXPECT_LT(nearest, 1e-3f);
    // Longer than the chords it passes through, but not by much on so gentle a curve.
    const float chords = Vector3::Distance(points[1], points[2]) + Vector3::Distance(points[2], points[3]);
    EXPECT_GT(spline.distance(), chords);
    EXPECT_LT(spline.distance(), chords * 1.1f);
}

TEST(TweenSpline, FewerThanFourPointsGiveAnEmptySpline) {
    TestWorld world;
    world.log().Expect(LogType::Error, "at least 4 points");
    const std::array<Vector3, 3> points{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)};
    // Too few points log an error instead of throwing, and the empty spline still answers queries
    // with zero length and the origin.
    const TweenSpline spline(points);
    EXPECT_TRUE(spline.empty());
    EXPECT_EQ(spline.distance(), 0.0f);
    ExpectNear(spline.point(0.5f), Vector3::zero(), 0.0f);
}

TEST(TweenPath, SplineFollowsTheWorldPositionsOfLivePoints) {
    TestWorld world;
    const Ref<GameObject> root = world.Spawn("Path");
    root->transform()->SetPosition(Vector3(0, 10, 0));
    const Ref<TweenPath> path = root->AddComponent<TweenPath>();
    const float xs[] = {-100, 0, 999, 400, 500};
    std::vector<Ref<GameObject>> children;
    for (const float x : xs) {
        const Ref<GameObject> point = world.Spawn("Point");
        // The root sits at y = 10 and the children at local y = 0, so the 10 in the expected
        // points proves that world positions are read.
        point->transform()->SetParent(root->transform(), false);
        point->transform()->SetLocalPosition(Vector3(x, 0, 0));
        path->points.push_back(point->transform());
        children.push_back(point);
    }
    // Nothing here takes the dead transform out of path->points, so Positions has to skip it. The
    // rest are -100, 0, 400 and 500, which give a length of 400; counting 999 would change both
    // the size and the curve.
    Object::DestroyImmediate(children[2]);
    const std::vector<Vector3> positions = path->Positions();
    ASSERT_EQ(positions.size(), 4u);
    ExpectNear(positions[3], Vector3(500, 10, 0), 0.0f);
    const TweenSpline spline = path->Spline();
    EXPECT_NEAR(spline.distance(), 400.0f, 1e-3f);
    ExpectNear(spline.point(0.5f), Vector3(200, 10, 0), 1e-3f);
}

}  // namespace
}  // namespace eng::test
