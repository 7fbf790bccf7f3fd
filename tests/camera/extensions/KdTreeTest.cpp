#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "camera/extensions/KdTree.h"

namespace camera::test {
namespace {

using eng::Vector3;

TEST(KdTreeTest, NearestMatchesABruteForceSearch) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    const auto draw = [&] { return Vector3(coordinate(random), coordinate(random), coordinate(random)); };
    std::vector<Vector3> points(1000);
    for (Vector3& p : points) p = draw();
    const KdTree tree = KdTree::MakeFromPoints(points);
    for (int q = 0; q < 1000; ++q) {
        // Half the queries reach past the cube, so the far sides are pruned and searched alike.
        const Vector3 query = draw() * (q % 2 == 0 ? 1.0f : 1.5f);
        float best = (points[0] - query).sqrMagnitude();
        for (const Vector3& p : points) best = std::min(best, (p - query).sqrMagnitude());
        const int found = tree.FindNearest(query);
        ASSERT_GE(found, 0);
        ASSERT_LT(found, 1000);
        ASSERT_EQ((points[static_cast<std::size_t>(found)] - query).sqrMagnitude(), best) << "query " << q;
    }
}

TEST(KdTreeTest, NothingNearOrNothingStoredGivesMinusOne) {
    const std::vector<Vector3> points{{0.0f, 0.0f, 0.0f}, {100.0f, 50.0f, -20.0f}};
    const KdTree tree = KdTree::MakeFromPoints(points);
    EXPECT_EQ(tree.FindNearest({99.0f, 50.0f, -20.0f}), 1);
    // Just past the square root of the limit (31,622.8) from both points.
    EXPECT_EQ(tree.FindNearest({0.0f, -31623.0f, 0.0f}), -1);
    EXPECT_EQ(tree.FindNearest({0.0f, -31622.0f, 0.0f}), 0);

    const KdTree empty = KdTree::MakeFromPoints({});
    EXPECT_EQ(empty.FindNearest(Vector3::zero()), -1);
    EXPECT_EQ(empty.Dump(0), "");
    EXPECT_EQ(KdTree().FindNearest(Vector3::zero()), -1);
}

TEST(KdTreeTest, EqualValuesGoToTheLowerSideAndDumpIndentsSubtrees) {
    // x splits at index 1 (median of 5, 0, 1); y, all equal, splits the upper side {2, 0} with 0 below.
    const std::vector<Vector3> points{
        {5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    const KdTree tree = KdTree::MakeFromPoints(points);
    EXPECT_EQ(tree.Dump(0), "1\n 3\n 2\n   0\n");
    EXPECT_EQ(tree.Dump(3), "  1\n    3\n    2\n      0\n");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.FindNearest(points[static_cast<std::size_t>(i)]), i);

    // A column of equal points keeps every index findable.
    const std::vector<Vector3> same(5, Vector3(2.0f, 2.0f, 2.0f));
    const KdTree column = KdTree::MakeFromPoints(same);
    EXPECT_GE(column.FindNearest({2.0f, 2.0f, 2.1f}), 0);
}

}  // namespace
}  // namespace camera::test
