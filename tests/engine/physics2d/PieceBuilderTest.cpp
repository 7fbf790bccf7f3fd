// The piece builder alone: outlines (already in their body's frame) into the convex pieces the solver
// takes, and the reason a shape, or a part of it, cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics2d/internal/PieceBuilder2D.h"

namespace eng::detail {
namespace {

LocalShape2D Circle(const Vector2& center, float radius) {
    LocalShape2D shape;
    shape.kind = LocalShape2D::Kind::Circle;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

LocalShape2D Paths(LocalShape2D::Kind kind, std::vector<std::vector<Vector2>> paths) {
    LocalShape2D shape;
    shape.kind = kind;
    shape.paths = std::move(paths);
    return shape;
}

// Corners run counter-clockwise from angle 0, and the first is not repeated at the end.
std::vector<Vector2> RegularPolygon(int sides, float radius) {
    std::vector<Vector2> points;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// Takes the cross product of the two edges meeting at each corner, wrapping past the last vertex.
// It must be above 0: a right turn gives a negative value and three points in line give 0, so both
// fail. One or two vertices fail as well, since their products are all 0.
bool ConvexCounterClockwise(const Piece2D& piece) {
    for (int i = 0; i < piece.count; ++i) {
        const b2Vec2 a = piece.v[i];
        const b2Vec2 b = piece.v[(i + 1) % piece.count];
        const b2Vec2 c = piece.v[(i + 2) % piece.count];
        if (b2Cross(b - a, c - b) <= 0.0f) return false;
    }
    return true;
}

TEST(PieceBuilder2D, OutlinesBecomeConvexPiecesOrSayWhyNot) {
    using Kind = LocalShape2D::Kind;
    const float nan = std::nanf("");
    struct Row {
        const char* what;
        LocalShape2D shape;
        const char* problem;  // a part of the reason, or null
        // An exact count, except for polygon rows above 1, where it is the least number allowed.
        int pieces;
        Piece2D::Kind kind;
    };
    // A problem and pieces can come together: the flat outline is reported while the square beside
    // it still yields its piece. Sixteen corners need at least three pieces of up to eight
    // vertices, because each cut adds two vertices: two pieces would have to hold 18 but have room
    // for 16, three hold 20 of 24. In the edge rows, points 0.001 apart merge into one, and a
    // non-finite point takes both its segments with it, leaving only the one from 1 to 2.
    const Row rows[] = {
        {"nothing", LocalShape2D{}, nullptr, 0, Piece2D::Kind::Polygon},
        {"circle", Circle({1, 2}, 0.5f), nullptr, 1, Piece2D::Kind::Circle},
        {"circle of radius 0", Circle({1, 2}, 0.0f), "radius 0", 0, Piece2D::Kind::Circle},
        {"circle off the map", Circle({nan, 2}, 0.5f), "non-finite", 0, Piece2D::Kind::Circle},
        {"box", Paths(Kind::Box, {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}), nullptr, 1, Piece2D::Kind::Polygon},
        {"flat box", Paths(Kind::Box, {{{0, 0}, {2, 0}, {2, 0}, {0, 0}}}), "size 0", 0,
         Piece2D::Kind::Polygon},
        {"concave outline", Paths(Kind::Polygon, {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}), nullptr,
         2, Piece2D::Kind::Polygon},
        {"sixteen corners", Paths(Kind::Polygon, {RegularPolygon(16, 2.0f)}), nullptr, 3,
         Piece2D::Kind::Polygon},
        {"a good outline beside a flat one",
         Paths(Kind::Polygon, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {7, 5}}}), "fewer than 3",
         1, Piece2D::Kind::Polygon},
        {"edge with a welded point", Paths(Kind::Edge, {{{0, 0}, {0, 0.001f}, {1, 0}}}), nullptr, 1,
         Piece2D::Kind::Edge},
        {"edge all in one point", Paths(Kind::Edge, {{{0, 0}, {0.001f, 0}}}), "no segment", 0,
         Piece2D::Kind::Edge},
        {"edge with a point off the map", Paths(Kind::Edge, {{{0, 0}, {nan, 0}, {1, 0}, {2, 0}}}),
         "non-finite", 1, Piece2D::Kind::Edge},
    };
    PieceBuilder2D builder;
    std::vector<Piece2D> pieces;  // one list for every row: each build replaces it
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const char* problem = builder.Build(row.shape, pieces);
        if (row.problem == nullptr) {
            EXPECT_EQ(problem, nullptr) << problem;
        } else {
            // Has to stop the test here: building a std::string from a null pointer is undefined.
            ASSERT_NE(problem, nullptr);
            EXPECT_NE(std::string(problem).find(row.problem), std::string::npos) << problem;
        }
        // An outline can be cut up in more than one valid way, so split polygons are held only to
        // a minimum.
        if (row.kind == Piece2D::Kind::Polygon && row.pieces > 1) {
            EXPECT_GE(static_cast<int>(pieces.size()), row.pieces);
        } else {
            EXPECT_EQ(static_cast<int>(pieces.size()), row.pieces);
        }
        // Rows that yield no pieces skip this loop, so their kind column is not compared with
        // anything.
        for (const Piece2D& piece : pieces) {
            EXPECT_EQ(piece.kind, row.kind);
            EXPECT_GE(piece.count, 1);
            EXPECT_LE(piece.count, kMaxPieceVertices2D);
            if (piece.kind == Piece2D::Kind::Polygon) {
                EXPECT_TRUE(ConvexCounterClockwise(piece));
            }
            // One check covers both coordinates, since a NaN or infinity in either makes the sum
            // non-finite.
            for (int k = 0; k < piece.count; ++k) EXPECT_TRUE(std::isfinite(piece.v[k].x + piece.v[k].y));
        }
    }
}

TEST(PieceBuilder2D, PiecesKeepTheGivenPlaceAndSize) {
    PieceBuilder2D builder;
    std::vector<Piece2D> pieces;
    ASSERT_EQ(builder.Build(Circle({1, 2}, 0.5f), pieces), nullptr);
    ASSERT_EQ(pieces.size(), 1u);
    // A circle piece keeps its centre in the first vertex. The comparison is exact: the values
    // must pass through unchanged.
    EXPECT_EQ(pieces[0].v[0].x, 1.0f);
    EXPECT_EQ(pieces[0].v[0].y, 2.0f);
    EXPECT_EQ(pieces[0].radius, 0.5f);

    // A box given clockwise comes out counter-clockwise with the same corners.
    ASSERT_EQ(builder.Build(Paths(LocalShape2D::Kind::Box, {{{0, 1}, {2, 1}, {2, 0}, {0, 0}}}), pieces),
              nullptr);
    // Still one piece, although the list held the circle before: a build replaces the contents and
    // does not append.
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].count, 4);
    // Which corner comes first is left open, so the extents are compared instead of single
    // vertices. The starting values lie outside the box, so the first vertex replaces them all.
    float minX = 10, maxX = -10, minY = 10, maxY = -10;
    for (int k = 0; k < 4; ++k) {
        minX = std::min(minX, pieces[0].v[k].x);
        maxX = std::max(maxX, pieces[0].v[k].x);
        minY = std::min(minY, pieces[0].v[k].y);
        maxY = std::max(maxY, pieces[0].v[k].y);
    }
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 2.0f);
    EXPECT_EQ(minY, 0.0f);
    EXPECT_EQ(maxY, 1.0f);
    EXPECT_TRUE(ConvexCounterClockwise(pieces[0]));
}

}  // namespace
}  // namespace eng::detail
