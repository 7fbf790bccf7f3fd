/*
 * Checks the strip of quads a LineRenderer builds from its points, along with its bounds, stored
 * positions, default material and copying. Most tests spawn a line through the fixture, build its
 * geometry for a hand-made view and measure the vertices. Each pair of neighbouring points gives
 * one quad of four vertices in a fixed order, and the index arithmetic in the tests relies on it.
 * The geometry depends on the view passed in, while the bounds are asked for without one and so
 * have to hold for different cameras.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

constexpr float kTol = 1e-4f;

// In an orthographic view the strip is turned by the forward direction alone, the same at every
// point.
RenderView Orthographic(const Vector3& forward = Vector3::forward()) {
    RenderView view;
    view.cameraPosition = Vector3(0, 0, -10);
    view.cameraForward = forward;
    view.orthographic = true;
    return view;
}

// In perspective the direction from the camera differs from point to point, so the position
// matters here and the strip can twist along its length.
RenderView Perspective(const Vector3& position, const Vector3& forward = Vector3::forward()) {
    RenderView view;
    view.cameraPosition = position;
    view.cameraForward = forward;
    view.orthographic = false;
    return view;
}

class LineRendererTest : public ::testing::Test {
protected:
    // The count has to be set before the positions, because SetPositions fills only the points
    // that already exist: a new line has two, and a third would be dropped.
    Ref<LineRenderer> Spawn(const std::vector<Vector3>& points, float width) {
        Ref<LineRenderer> line;
        world.Spawn("Line", [&](GameObject& go) {
            line = go.AddComponent<LineRenderer>();
            line->SetPositionCount(static_cast<int>(points.size()));
            line->SetPositions(points);
            line->SetStartWidth(width);
            line->SetEndWidth(width);
        });
        return line;
    }

    static RenderGeometry Geometry(const LineRenderer& line, const RenderView& view) {
        RenderGeometry geometry;
        line.BuildGeometry(view, geometry);
        return geometry;
    }

    // Each quad's corners as lower/upper pairs: vertex 4q + 0/1 lie below points q/q+1, 4q + 3/2 above.
    static Vector3 Offset(const RenderGeometry& g, std::size_t quad, bool second) {
        // For quad 1 and its second point this takes vertex 5 as the lower and 6 as the upper. The
        // difference spans the strip there, and its length is the width.
        const std::size_t lower = 4 * quad + (second ? 1 : 0);
        const std::size_t upper = 4 * quad + (second ? 2 : 3);
        return g.vertices[upper].position - g.vertices[lower].position;
    }

    TestWorld world;
};

TEST_F(LineRendererTest, HorizontalLineCoversItsLengthAndWidth) {
    Ref<LineRenderer> line = Spawn({{-2, 1, 0}, {2, 1, 0}}, 0.5f);
    const RenderGeometry g = Geometry(*line, Orthographic());
    ASSERT_EQ(g.vertices.size(), 4u);
    // Bottom-left, bottom-right, top-right, top-left: an axis-aligned quad.
    const Vector3 expected[4] = {{-2, 0.75f, 0}, {2, 0.75f, 0}, {2, 1.25f, 0}, {-2, 1.25f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Vector3::Distance(g.vertices[i].position, expected[i]), 0.0f, kTol) << "corner " << i;
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // In uv, x runs along the line from 0 to 1 and y across it from the lower edge to the upper.
    EXPECT_EQ(g.vertices[0].uv, Vector2(0, 0));
    EXPECT_EQ(g.vertices[2].uv, Vector2(1, 1));
    // The bounds reach half the width, 0.25, past the points in x as well, although the quad
    // itself ends at -2 and 2. That leaves room for the strip to turn towards another camera.
    const Bounds bounds = line->bounds();
    EXPECT_NEAR(bounds.min().x, -2.25f, kTol);
    EXPECT_NEAR(bounds.max().x, 2.25f, kTol);
    EXPECT_NEAR(bounds.min().y, 0.75f, kTol);
    EXPECT_NEAR(bounds.max().y, 1.25f, kTol);
}

TEST_F(LineRendererTest, WidthAndColourFollowTheDistanceAlongTheLine) {
    // Points at 0, 1 and 4 units along: a quarter of the length at the middle point.
    Ref<LineRenderer> line = Spawn({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 1.0f);
    // Replaces the equal widths from Spawn, so the width now runs from 1 to 3 before the
    // multiplier halves it.
    line->SetStartWidth(1.0f);
    line->SetEndWidth(3.0f);
    line->SetWidthMultiplier(0.5f);
    line->SetStartColor(Color::red());
    line->SetEndColor(Color(0, 0, 1, 0));
    const RenderGeometry g = Geometry(*line, Orthographic());
    // Three points make two quads. The middle point has four vertices, two from each quad, so t
    // 0.25 appears twice in the rows below.
    ASSERT_EQ(g.vertices.size(), 8u);
    struct Row {
        std::size_t quad;
        bool second;
        float t;
    };
    for (const Row row :
         {Row{0, false, 0.0f}, Row{0, true, 0.25f}, Row{1, false, 0.25f}, Row{1, true, 1.0f}}) {
        const std::string what = "t " + std::to_string(row.t);
        // The width is 0.5 * (1 + 2t): 0.5 at the start, 0.75 at the middle point and 1.5 at the
        // end.
        EXPECT_NEAR(Offset(g, row.quad, row.second).magnitude(), 0.5f * (1.0f + 2.0f * row.t), kTol) << what;
        const RenderVertex& v = g.vertices[4 * row.quad + (row.second ? 1 : 0)];
        EXPECT_NEAR(v.color.r, 1.0f - row.t, kTol) << what;
        EXPECT_NEAR(v.color.b, row.t, kTol) << what;
        EXPECT_NEAR(v.color.a, 1.0f - row.t, kTol) << what;
        EXPECT_NEAR(v.uv.x, row.t, kTol) << what;
    }
    // Neighbouring segments share the corner at their common point: no gap, no overlap.
    EXPECT_EQ(g.vertices[1].position, g.vertices[4].position);
    // Vertices 1 and 4 are the shared lower corner, 2 and 7 the shared upper one.
    EXPECT_EQ(g.vertices[2].position, g.vertices[7].position);
}

TEST_F(LineRendererTest, StripFacesTheCamera) {
    struct Row {
        const char* name;
        std::vector<Vector3> points;
        RenderView view;
    };
    const Row rows[] = {
        {"orthographic from the front", {{-1, 0, 0}, {1, 0, 0}}, Orthographic()},
        {"orthographic from above", {{-1, 0, 0}, {1, 0, 0}}, Orthographic(Vector3::down())},
        {"orthographic, diagonal line", {{0, 0, 0}, {1, 1, 0}, {3, 0, 2}}, Orthographic()},
        {"perspective from the front", {{-1, 0, 0}, {1, 0, 0}}, Perspective({0, 0, -10})},
        {"perspective from off to the side", {{0, 0, 0}, {4, 0, 0}, {4, 3, 1}}, Perspective({-5, 2, -3})},
    };
    for (const Row& row : rows) {
        Ref<LineRenderer> line = Spawn(row.points, 0.2f);
        const RenderGeometry g = Geometry(*line, row.view);
        ASSERT_EQ(g.vertices.size(), 4 * (row.points.size() - 1)) << row.name;
        for (std::size_t q = 0; q + 1 < row.points.size(); ++q) {
            const Vector3 segment = (row.points[q + 1] - row.points[q]).normalized();
            for (bool second : {false, true}) {
                const Vector3& point = row.points[q + (second ? 1 : 0)];
                const Vector3 offset = Offset(g, q, second);
                // The direction the strip must be square to: one for the whole view when
                // orthographic, or from the camera to this very point in perspective.
                const Vector3 view = row.view.orthographic ? row.view.cameraForward
                                                           : (point - row.view.cameraPosition).normalized();
                const std::string what = std::string(row.name) + ", segment " + std::to_string(q);
                EXPECT_NEAR(offset.magnitude(), 0.2f, kTol) << what;
                // Across the view: the strip is seen face on.
                EXPECT_NEAR(Vector3::Dot(offset, view), 0.0f, kTol) << what;
                // Centred on the point.
                const std::size_t lower = 4 * q + (second ? 1 : 0);
                EXPECT_NEAR(Vector3::Distance(g.vertices[lower].position + offset * 0.5f, point), 0.0f, kTol)
                    << what;
                // Straight lines run across the segment itself.
                if (row.points.size() == 2) {
                    // Checked for two-point lines only: at a bend both segments share one pair of
                    // corners, which in general cannot be square to both.
                    EXPECT_NEAR(Vector3::Dot(offset, segment), 0.0f, kTol) << what;
                }
            }
        }
        // The strip stays inside the bounds whatever the camera.
        Bounds grown = line->bounds();
        // The small margin keeps rounding in a vertex that lies right on the edge from failing the
        // test.
        grown.Expand(2 * kTol);
        for (const RenderVertex& v : g.vertices) EXPECT_TRUE(grown.Contains(v.position)) << row.name;
    }
    // From above, a line along x spreads along z.
    const RenderGeometry top = Geometry(*Spawn({{-1, 0, 0}, {1, 0, 0}}, 0.2f), Orthographic(Vector3::down()));
    // The absolute value leaves open which side counts as upper when seen from above.
    EXPECT_NEAR(std::abs(Offset(top, 0, false).z), 0.2f, kTol);
}

TEST_F(LineRendererTest, DegeneratePointsStillGiveAStrip) {
    struct Row {
        const char* name;
        std::vector<Vector3> points;
    };
    // In each row the usual way to find the sideways direction breaks down: a repeated point gives
    // a segment without direction, turning back gives two directions that cancel when added, and a
    // line seen end on is parallel to the view, so their cross product is zero.
    const Row rows[] = {
        {"repeated point", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}},
        {"turning straight back", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}},
        {"all at one place", {{1, 1, 0}, {1, 1, 0}}},
        {"seen end on", {{0, 0, 0}, {0, 0, 5}}},
    };
    for (const Row& row : rows) {
        const RenderGeometry g = Geometry(*Spawn(row.points, 0.5f), Orthographic());
        ASSERT_EQ(g.vertices.size(), 4 * (row.points.size() - 1)) << row.name;
        for (std::size_t q = 0; q + 1 < row.points.size(); ++q) {
            for (bool second : {false, true}) {
                const Vector3 offset = Offset(g, q, second);
                // Even then the strip keeps its full width and no corner pair collapses to a
                // point.
                EXPECT_NEAR(offset.magnitude(), 0.5f, kTol) << row.name;
                // The view looks along z, so an offset without z lies square to it.
                EXPECT_NEAR(offset.z, 0.0f, kTol) << row.name;
            }
        }
    }
}

TEST_F(LineRendererTest, LocalSpacePointsMoveWithTheObject) {
    Ref<LineRenderer> line = Spawn({{0, 0, 0}, {1, 0, 0}}, 0.5f);
    line->transform()->SetPosition(Vector3(5, 0, 0));
    line->transform()->SetLocalScale(Vector3(2, 2, 2));
    EXPECT_NEAR(line->bounds().min().x, -0.25f, kTol);  // world space: the object does not matter
    line->SetUseWorldSpace(false);
    // The points now pass through the transform: x 0 becomes 5 + 2 * 0 = 5 and x 1 becomes 5 + 2 *
    // 1 = 7.
    const RenderGeometry g = Geometry(*line, Orthographic());
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_NEAR(g.vertices[0].position.x, 5.0f, kTol);
    EXPECT_NEAR(g.vertices[1].position.x, 7.0f, kTol);
    // The width stays in world units.
    EXPECT_NEAR(Offset(g, 0, false).magnitude(), 0.5f, kTol);
    // Half the unscaled width, 0.25, is added outside 5 and 7; a scaled width would give 4.5 and
    // 7.5.
    EXPECT_NEAR(line->bounds().min().x, 4.75f, kTol);
    EXPECT_NEAR(line->bounds().max().x, 7.25f, kTol);
}

TEST_F(LineRendererTest, FewerThanTwoPointsDrawNothing) {
    for (int count : {0, 1}) {
        Ref<LineRenderer> line =
            Spawn(std::vector<Vector3>(static_cast<std::size_t>(count), Vector3::one()), 1);
        // The object stands away from the point at (1, 1, 1), so the bounds check below can tell
        // which of the two is used.
        line->transform()->SetPosition(Vector3(3, 2, 1));
        EXPECT_EQ(line->positionCount(), count);
        EXPECT_TRUE(Geometry(*line, Orthographic()).vertices.empty()) << count;
        // With nothing to draw, the bounds shrink to a box of no size at the object's position.
        EXPECT_EQ(line->bounds(), Bounds(Vector3(3, 2, 1), Vector3::zero())) << count;
    }
}

TEST_F(LineRendererTest, PositionsKeepTheirCount) {
    Ref<LineRenderer> line;
    world.Spawn("Line", [&](GameObject& go) { line = go.AddComponent<LineRenderer>(); });
    // Two points to begin with, so setting both ends is enough to draw.
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 1));
    // A longer list fills only the points there are; a shorter one only its own.
    line->SetPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}}));
    // Growing keeps the points there are and adds new ones at zero.
    line->SetPositionCount(4);
    line->SetPositions({{7, 0, 0}});
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{7, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    line->SetPosition(3, Vector3(9, 9, 9));
    EXPECT_EQ(line->GetPosition(3), Vector3(9, 9, 9));
    // A negative count is taken as 0 and empties the line, so index 0 is out of range below just
    // as -1 is.
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
    for (int index : {-1, 0}) {
        EXPECT_THROW(line->SetPosition(index, Vector3::one()), IndexOutOfRangeError) << index;
        EXPECT_THROW(line->GetPosition(index), IndexOutOfRangeError) << index;
    }
}

TEST_F(LineRendererTest, SharesOneDefaultLineMaterial) {
    Ref<LineRenderer> a = Spawn({{0, 0, 0}, {1, 0, 0}}, 1);
    Ref<LineRenderer> b = Spawn({{0, 0, 0}, {1, 0, 0}}, 1);
    Ref<Material> material = a->defaultMaterial();
    ASSERT_TRUE(material != nullptr);
    EXPECT_TRUE(material->shader() == Shader::Find("Engine/Line"));
    EXPECT_TRUE(b->defaultMaterial() == material);
    // A destroyed default is made again.
    Object::DestroyImmediate(material);
    // Asked through the other line, which shows that the replacement does not depend on the line
    // that handed out the first one.
    Ref<Material> again = b->defaultMaterial();
    ASSERT_TRUE(again != nullptr);
    EXPECT_FALSE(again == material);
}

TEST_F(LineRendererTest, CopiesKeepTheLineSettings) {
    Ref<LineRenderer> line = Spawn({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, 0.3f);
    // Start and end get different widths and colours, so a copy that mixed up the two ends would
    // be noticed.
    line->SetEndWidth(0.7f);
    line->SetWidthMultiplier(2.0f);
    line->SetStartColor(Color::green());
    line->SetEndColor(Color::cyan());
    line->SetUseWorldSpace(false);
    // Instantiate copies the whole object, so the copied line is fetched from the new object.
    Ref<LineRenderer> copy = Instantiate(line->gameObject())->GetComponent<LineRenderer>();
    ASSERT_TRUE(copy != nullptr);
    EXPECT_EQ(copy->positions(), line->positions());
    // Compared without a tolerance: a copied value goes through no arithmetic and has to match
    // exactly.
    EXPECT_EQ(copy->startWidth(), 0.3f);
    EXPECT_EQ(copy->endWidth(), 0.7f);
    EXPECT_EQ(copy->widthMultiplier(), 2.0f);
    EXPECT_EQ(copy->startColor(), Color::green());
    EXPECT_EQ(copy->endColor(), Color::cyan());
    EXPECT_FALSE(copy->useWorldSpace());
}

}  // namespace
}  // namespace eng::test
