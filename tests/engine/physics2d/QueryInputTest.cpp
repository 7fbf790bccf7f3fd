// What every 2D query checks before it runs, and how far a query without end reaches.
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics2d/internal/Query2D.h"
#include "engine/physics2d/internal/World2D.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

TEST(QueryInput2D, AQueryShapeNeedsOneToEightFiniteVertices) {
    TestWorld world;  // captures the log
    const float nan = std::nanf("");
    std::array<b2Vec2, 9> square;
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = b2Vec2(static_cast<float>(i), 0.5f);
    struct Row {
        const char* what;
        int count;
        b2Vec2 first;
        float radius;
        bool usable;
    };
    const Row rows[] = {
        {"a point", 1, {0, 0}, 0.0f, true},
        {"a circle", 1, {0, 0}, 2.0f, true},
        {"eight vertices", 8, {0, 0}, 0.0f, true},
        {"no vertex", 0, {0, 0}, 0.0f, false},
        {"a negative count", -3, {0, 0}, 0.0f, false},
        {"nine vertices", 9, {0, 0}, 0.0f, false},
        {"a vertex off the map", 4, {nan, 0}, 0.0f, false},
        {"an infinite radius", 1, {0, 0}, Mathf::Infinity, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.log().Clear();
        std::array<b2Vec2, 9> given = square;
        given[0] = row.first;
        detail::Piece2D shape;
        EXPECT_EQ(
            detail::CheckQueryShape(detail::QueryKind2D::Cast, given.data(), row.count, row.radius, shape),
            row.usable);
        EXPECT_EQ(world.log().Count(LogType::Warning, "2D physics cast with"), row.usable ? 0 : 1);
        if (!row.usable) continue;
        EXPECT_EQ(shape.count, row.count);
        EXPECT_EQ(shape.kind,
                  row.count == 1 ? detail::Piece2D::Kind::Circle : detail::Piece2D::Kind::Polygon);
        EXPECT_EQ(shape.radius, row.radius);
        EXPECT_EQ(shape.v[row.count - 1].x, given[static_cast<std::size_t>(row.count - 1)].x);
    }
}

TEST(QueryInput2D, AnUnboundedSegmentLeavesTheWorldWithRoomForTheShape) {
    b2AABB extent;
    extent.lowerBound.Set(-3.0f, 1.0f);
    extent.upperBound.Set(5.0f, 2.0f);
    const b2Vec2 origins[] = {{0.0f, 1.5f}, {-3.0f, 1.0f}, {100.0f, -40.0f}};
    for (const b2Vec2& origin : origins) {
        for (const float reach : {0.0f, 0.5f, 30.0f}) {
            const float length = detail::ClipToExtent(extent, origin, reach);
            // Every point of the world is nearer than the segment's end by more than the shape's reach.
            for (float x = -3.0f; x <= 5.0f; x += 0.5f) {
                for (float y = 1.0f; y <= 2.0f; y += 0.25f) {
                    EXPECT_GT(length - reach, b2Distance(origin, b2Vec2(x, y)));
                }
            }
        }
    }
}

TEST_F(Physics2DTest, AnUnboundedCastFindsWhatALongCastFinds) {
    // A long stick at 45 degrees swept to the right: only its trailing end passes at the target's height,
    // so it must travel well past the world's far corner before it touches.
    Box("target", {29.5f, -14.5f}, {30.5f, -13.5f});
    const RaycastHit2D bounded = Physics2D::BoxCast({0, 0}, {40.0f, 0.2f}, 45.0f, {1, 0}, 1000.0f);
    ASSERT_TRUE(bounded);
    EXPECT_GT(bounded.distance, 40.0f);
    const RaycastHit2D unbounded = Physics2D::BoxCast({0, 0}, {40.0f, 0.2f}, 45.0f, {1, 0});
    ASSERT_TRUE(unbounded);
    EXPECT_EQ(unbounded.collider, bounded.collider);
    EXPECT_NEAR(unbounded.distance, bounded.distance, 1e-3f);
    EXPECT_EQ(unbounded.fraction, 0.0f);
    const RaycastHit2D circle = Physics2D::CircleCast({0, -14}, 0.5f, {1, 0});
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle.distance, 29.0f, 1e-3f);
}

TEST_F(Physics2DTest, ACastWhoseShapeOverflowsWarnsAndMissesAsOtherBadQueries) {
    Box("box", {-1.0f, -1.0f}, {1.0f, 1.0f});
    // A finite origin and size whose corners are beyond the largest float.
    const Vector2 origin(3e38f, 0.0f);
    const Vector2 size(1e38f, 1.0f);
    EXPECT_FALSE(Physics2D::BoxCast(origin, size, 0.0f, {-1, 0}));
    EXPECT_TRUE(Physics2D::BoxCastAll(origin, size, 0.0f, {-1, 0}).empty());
    std::array<RaycastHit2D, 2> hits;
    EXPECT_EQ(Physics2D::BoxCastNonAlloc(origin, size, 0.0f, {-1, 0}, hits), 0);
    world.log().Expect(LogType::Warning, "2D physics cast with non-finite input: reported as a miss", 3);
    // The same box cast from a sane place hits.
    EXPECT_TRUE(Physics2D::BoxCast({10, 0}, {1, 1}, 0.0f, {-1, 0}));
}

TEST_F(Physics2DTest, QueryShapesOfTooManyOrNoVerticesAreRefused) {
    Box("box", {-1.0f, -1.0f}, {1.0f, 1.0f});
    detail::World2D& physics = *detail::WorldOf(world.engine());
    const detail::Query2D q = physics.MakeQuery(Physics2D::AllLayers, {});
    // A regular polygon around the box's corner, with one vertex more than a piece can hold.
    std::array<b2Vec2, 9> polygon;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 9.0f;
        polygon[i] = b2Vec2(1.0f + 0.5f * std::cos(a), 1.0f + 0.5f * std::sin(a));
    }
    std::vector<Ref<Collider2D>> found;
    physics.Overlap(polygon.data(), 9, 0.0f, q, true, found);
    EXPECT_TRUE(found.empty());
    physics.Overlap(polygon.data(), 0, 0.0f, q, true, found);
    EXPECT_TRUE(found.empty());
    std::vector<RaycastHit2D> hits;
    physics.Cast(polygon.data(), 9, 0.0f, {1, 1}, {1, 0}, 5.0f, q, true, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(physics.PieceTouches(*Physics2D::OverlapPoint({0, 0})->proxy(), polygon.data(), 9, 0.0f));
    world.log().Expect(LogType::Warning, "shape vertices", 4);

    // Eight of them make a usable shape.
    physics.Overlap(polygon.data(), 8, 0.0f, q, true, found);
    ASSERT_EQ(found.size(), 1u);
    physics.Cast(polygon.data(), 8, 0.0f, {1, 1}, {1, 0}, 5.0f, q, true, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].distance, 0.0f);
}

}  // namespace
}  // namespace eng::test
