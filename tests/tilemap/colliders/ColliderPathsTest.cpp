/*
 * Builds small path lists by hand and checks how edges are joined into them, how points on a
 * straight line are dropped and how paths break into segments. A case starts from literal points,
 * runs one operation on a ColliderPaths and compares the text that PathsText makes of the result,
 * so point order, path order and closure are all checked at once. Path indices matter, because
 * simplifying, appending and prepending address a path by its position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tilemap/colliders/ColliderFixture.h"
#include "tilemap/chunk/ColliderPaths.h"

namespace tilemap::test {
namespace {

using eng::Vector2;

ColliderPaths Make(const std::vector<Path>& paths) {
    ColliderPaths result;
    for (const Path& path : paths) result.Add(path);
    return result;
}

TEST(ColliderPaths, EdgesExtendLinkAndStartPaths) {
    struct Case {
        const char* what;
        std::vector<Path> before;
        Vector2 start, end;
        std::string expected;
    };
    // An edge whose two ends both touch open paths adds no point. It merges the paths instead, and
    // the merged points run in the edge's direction whichever path was stored first, so both link
    // cases expect the same text.
    const std::vector<Case> cases = {
        {"appends to the path ending at its start", {{{0, 0}, {1, 0}}}, {1, 0}, {2, 0}, "(0,0) (1,0) (2,0)"},
        {"prepends to the path starting at its end",
         {{{0, 0}, {1, 0}}},
         {-1, 0},
         {0, 0},
         "(-1,0) (0,0) (1,0)"},
        {"links a path into an earlier one it ends",
         {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}},
         {1, 0},
         {2, 0},
         "(0,0) (1,0) (2,0) (3,0)"},
        {"links an earlier path onto a later one",
         {{{2, 0}, {3, 0}}, {{0, 0}, {1, 0}}},
         {1, 0},
         {2, 0},
         "(0,0) (1,0) (2,0) (3,0)"},
        {"closes a path",
         {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
         {1, 0},
         {0, 0},
         "(0,0) (0,1) (1,1) (1,0) (0,0)"},
        {"leaves closed paths alone",
         {{{0, 0}, {0, 1}, {1, 1}, {0, 0}}},
         {0, 0},
         {5, 5},
         "(0,0) (0,1) (1,1) (0,0) | (0,0) (5,5)"},
        {"starts a new path when nothing touches",
         {{{0, 0}, {1, 0}}},
         {3, 3},
         {4, 4},
         "(0,0) (1,0) | (3,3) (4,4)"},
        {"matches within the approximate equality",
         {{{0, 0}, {1, 0}}},
         {1.000001f, 0},
         {2, 0},
         "(0,0) (1,0) (2,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderPaths paths = Make(c.before);
        paths.JoinEdge(c.start, c.end);
        EXPECT_EQ(PathsText(paths.ToVectors()), c.expected);
    }
}

TEST(ColliderPaths, CollinearPointsGoWhileEndsAndClosureStay) {
    struct Case {
        const char* what;
        Path path;
        std::string expected;
    };
    // A closed path repeats its first point at the end. When that point lies mid-side, as (1,0)
    // does, it goes, and the ring must be closed again on the new first point, (2,0).
    const std::vector<Case> cases = {
        {"an open path keeps its ends", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, "(0,0) (2,0) (2,2)"},
        {"two points stay", {{0, 0}, {1, 0}}, "(0,0) (1,0)"},
        {"a closed path starting mid-side closes on its next corner",
         {{1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}, {1, 0}},
         "(2,0) (2,1) (0,1) (0,0) (2,0)"},
        {"a slope keeps its ends only", {{0, 0}, {1, 0.5f}, {2, 1}, {3, 1}}, "(0,0) (2,1) (3,1)"},
        {"a bend within the tolerance goes", {{0, 0}, {1, 0.000004f}, {2, 0}}, "(0,0) (2,0)"},
        {"a bend past it stays", {{0, 0}, {1, 0.0001f}, {2, 0}}, "(0,0) (1,0.0001) (2,0)"},
        {"a degenerate closed path shrinks to one point", {{0, 0}, {1, 0}, {0, 0}}, "(1,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderPaths paths = Make({c.path});
        TilemapChunk::RemoveCollinearPoints(paths, 0);
        EXPECT_EQ(PathsText(paths.ToVectors()), c.expected);
    }

    // SimplifyEdges treats every path.
    ColliderPaths paths = Make({{{0, 0}, {1, 0}, {2, 0}}, {{0, 5}, {0, 6}, {0, 7}}});
    TilemapChunk::SimplifyEdges(paths);
    EXPECT_EQ(PathsText(paths.ToVectors()), "(0,0) (2,0) | (0,5) (0,7)");
    // The turn of b -> c seen from a: positive counter-clockwise.
    EXPECT_EQ(TilemapChunk::Cross({1, 1}, {2, 1}, {1, 3}), 2.0f);
    // By hand: 0 * 0 - 1 * 1 = -1, a clockwise turn.
    EXPECT_EQ(TilemapChunk::Cross2D({0, 1}, {1, 0}), -1.0f);
}

// A path of n points gives n - 1 segments: two, one and none here, so the lone point (9,9) leaves
// no trace.
TEST(ColliderPaths, SplitIntoSegmentsGivesEveryConsecutivePair) {
    const ColliderPaths paths = Make({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 6}}, {{9, 9}}});
    EXPECT_EQ(PathsText(TilemapChunk::SplitIntoSegments(paths).ToVectors()),
              "(0,0) (1,0) | (1,0) (1,1) | (5,5) (6,6)");
}

TEST(ColliderPaths, FreedNodesServeLaterPathsIntact) {
    ColliderPaths paths;
    for (int round = 0; round < 3; ++round) {
        paths.Clear();
        paths.Add({0, 0}, {1, 0});
        paths.Add({5, 0}, {6, 0});
        // Bridges the two paths into one of four points at index 0; the append and prepend below
        // then make six. The later rounds repeat this after Clear, where a link left over from an
        // earlier round would show in the text or the count.
        paths.JoinEdge({1, 0}, {5, 0});
        paths.Append(0, {7, 0});
        paths.Prepend(0, {-1, 0});
        EXPECT_EQ(PathsText(paths.ToVectors()), "(-1,0) (0,0) (1,0) (5,0) (6,0) (7,0)");
        EXPECT_EQ(paths.PointCount(0), 6);
    }
}

}  // namespace
}  // namespace tilemap::test
