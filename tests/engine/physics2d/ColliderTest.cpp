/*
 * Builds 2D colliders in a test world and checks through rays, point overlaps and bounds that
 * queries see their current shape, pose, layer and enabled state. Many queries follow an edit with
 * no step between, so the change has to reach the query by itself. Concave outlines are checked
 * from two sides: the decomposition is called directly and its pieces measured, and a finished
 * collider is compared with an independent even-odd test. Expected distances follow from the
 * coordinates given in each test, so changing a size or position means working them out again.
 */
#include <cmath>
#include <random>

#include "engine/core/LogSink.h"
#include "engine/physics2d/internal/Decompose2D.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

constexpr float kEps = 1e-4f;

// Even-odd rule against the outline itself.
bool InsideEvenOdd(const std::vector<Vector2>& poly, const Vector2& p) {
    // Counts how many edges lie to the right of `p` on its horizontal line; an odd count means
    // inside. An empty outline gives false, as the loop never runs.
    bool inside = false;
    // `j` trails `i` by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        // The first test takes edges with one end above `p.y` and the other not, which skips
        // horizontal edges and so avoids a division by zero, and counts a vertex at that height
        // consistently. For a (0, 0), b (2, 2) and p (0.5, 1) the edge is crossed at x = 2 * 1 / 2
        // + 0 = 1, right of 0.5, so `inside` flips.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

TEST_F(Physics2DTest, ConcaveOutlineIsSolidInTheShapeAndEmptyInItsNotch) {
    // An L: the notch is the square (1..2, 1..2). Clockwise, closed on its first point.
    const std::vector<Vector2> l = {{0, 0}, {0, 2}, {1, 2},    {1, 1}, {2, 1},
                                    {2, 0}, {1, 0}, {0.5f, 0}, {0, 0}};
    Ref<PolygonCollider2D> poly =
        Add<PolygonCollider2D>("L", {0, 0}, [&](GameObject&, PolygonCollider2D& p) { p.SetPath(0, l); });
    // The path comes back as it was set, with the repeated closing point and the collinear points
    // on the bottom edge.
    EXPECT_EQ(poly->GetPath(0), l);
    EXPECT_TRUE(Physics2D::OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(Physics2D::OverlapPoint({1.5f, 0.5f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({1.5f, 1.5f}));
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));

    // Into the notch from above the right arm: the inner wall at y 1.
    RaycastHit2D hit = Physics2D::Raycast({1.5f, 3.0f}, {0, -1}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 2.0f, kEps);
    EXPECT_NEAR(hit.normal.y, 1.0f, kEps);
    // From the notch leftwards: the inner wall at x 1.
    hit = Physics2D::Raycast({1.5f, 1.5f}, {-1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 0.5f, kEps);
    EXPECT_NEAR(hit.normal.x, 1.0f, kEps);
    // Internal seams never stop a ray: only the outer faces count.
    const std::vector<RaycastHit2D> through = Physics2D::RaycastAll({-1.0f, 0.5f}, {1, 0}, 10.0f);
    // The ray runs through the solid from x 0 to x 2, whatever pieces it is cut into, yet gives
    // one hit, at 0 - (-1) = 1.
    ASSERT_EQ(through.size(), 1u);
    EXPECT_NEAR(through[0].distance, 1.0f, kEps);

    const Bounds b = poly->bounds();
    EXPECT_NEAR(b.min().x, 0.0f, kEps);
    EXPECT_NEAR(b.max().y, 2.0f, kEps);
}

TEST_F(Physics2DTest, StarOutlineMatchesTheEvenOddRule) {
    std::vector<Vector2> star;
    for (int i = 0; i < 200; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * Mathf::PI / 200.0f;
        // Even points sit at radius 5, odd ones between 1.5 and 2.5, which makes 100 thin spikes
        // with a reflex corner between neighbours.
        const float r = (i % 2 == 0) ? 5.0f : 2.0f + 0.5f * std::sin(static_cast<float>(i));
        star.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    Ref<PolygonCollider2D> poly = Add<PolygonCollider2D>(
        "star", {0, 0}, [&](GameObject&, PolygonCollider2D& p) { p.SetPath(0, star); });
    std::mt19937 rng(7);
    // The range goes past the outer radius of 5, so points beyond the spikes are sampled as well.
    // The fixed seed repeats the same sequence on each run.
    std::uniform_real_distribution<float> coordinate(-5.5f, 5.5f);
    int mismatches = 0;
    for (int i = 0; i < 1000; ++i) {
        const Vector2 p(coordinate(rng), coordinate(rng));
        if (poly->OverlapPoint(p) != InsideEvenOdd(star, p)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

// Points run counter-clockwise on the unit circle from (1, 0); with n = 12, point 3 is at 90
// degrees, about (0, 1).
std::vector<Vector2> RegularPolygon(int n) {
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 2.0f * Mathf::PI / static_cast<float>(n);
        points.push_back({std::cos(a), std::sin(a)});
    }
    return points;
}

TEST(Decompose2D, PiecesAreConvexSmallAndCoverTheArea) {
    struct Row {
        const char* what;
        std::vector<Vector2> outline;
    };
    const Row rows[] = {
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"12-gon needs more than one piece", RegularPolygon(12)},
        {"comb",
         {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"weakly simple: a vertex visited twice",
         {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {-2, 2}, {-2, 0}, {0, 0}, {-1, -1}, {0, -1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<Vector2>& outline = row.outline;
        std::vector<std::vector<Vector2>> pieces;
        ASSERT_TRUE(detail::DecomposePolygon(outline, pieces));
        double area = 0.0;
        for (const auto& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            // This limit is why the 12-gon, though already convex, has to be split.
            ASSERT_LE(piece.size(), 8u);
            for (std::size_t i = 0; i < piece.size(); ++i) {
                const Vector2& a = piece[i];
                const Vector2& b = piece[(i + 1) % piece.size()];
                const Vector2& c = piece[(i + 2) % piece.size()];
                // The cross product of two successive edges is positive only for a left turn, so a
                // clockwise piece, a reflex corner or three collinear points fails here.
                EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
                // Shoelace terms summed over all pieces, in double to keep rounding well below the
                // 1e-4 tolerance.
                area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y);
            }
        }
        double expected = 0.0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vector2& a = outline[i];
            const Vector2& b = outline[(i + 1) % outline.size()];
            expected += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y);
        }
        // The outline may be clockwise and then has a negative sum, -1 for the square, while the
        // pieces are counter-clockwise, hence the fabs. Together with the convexity check, equal
        // area exposes a gap or an overlap: the comb must give 5 for its base plus 3 for its
        // teeth.
        EXPECT_NEAR(area, std::fabs(expected), 1e-4);
    }
}

TEST_F(Physics2DTest, UnusableShapesWarnOnceAndHaveNoFixture) {
    const float nan = std::nanf("");
    struct Row {
        const char* what;
        std::function<void(GameObject&)> build;
    };
    const Row rows[] = {
        {"collinear outline",
         [](GameObject& go) {
             go.AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
         }},
        {"NaN outline",
         [nan](GameObject& go) {
             go.AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {nan, 1}, {2, 0}});
         }},
        {"too close points",
         [](GameObject& go) {
             go.AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {0.001f, 0}, {0, 0.001f}});
         }},
        {"zero size box",
         [](GameObject& go) {
             go.AddComponent<BoxCollider2D>()->SetSize({0, 1});
         }},
        {"zero radius circle", [](GameObject& go) { go.AddComponent<CircleCollider2D>()->SetRadius(0.0f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The object is named after the row, so the warning expected below can be matched by that
        // quoted name.
        Ref<GameObject> go = world.Spawn(row.what, row.build);
        world.Step(2);
        // Moving it does not warn again.
        go->transform()->SetPosition(Vector3(0.1f, 0.0f, 0.0f));
        EXPECT_FALSE(Physics2D::OverlapPoint({0.5f, 0.1f}));
        EXPECT_FALSE(Physics2D::OverlapPoint({0.0f, 0.0f}));
        // Exactly one warning must cover the two steps, the move and both queries; verifying
        // inside the loop ties a failure to its row.
        world.log().Expect(LogType::Warning, std::string("'") + row.what + "'", 1);
        EXPECT_TRUE(world.log().Verify());
        // Removed at once, so the next row's queries meet only their own object.
        Object::DestroyImmediate(go);
    }
}

TEST_F(Physics2DTest, ShapesFollowPoseScaleAndEdits) {
    Ref<BoxCollider2D> box = Add<BoxCollider2D>("box", {10, 0}, [](GameObject& go, BoxCollider2D& b) {
        b.SetSize({1, 2});
        go.transform()->SetLocalScale(Vector3(-2.0f, 1.0f, 1.0f));  // mirrored
    });
    Bounds b = box->bounds();
    // The mirrored scale must still give a positive width: 1 * |-2| = 2.
    EXPECT_NEAR(b.size().x, 2.0f, kEps);
    EXPECT_NEAR(b.size().y, 2.0f, kEps);

    // Resized and offset: seen by bounds at once and by a ray at once.
    box->transform()->SetLocalScale(Vector3::one());
    box->SetSize({1, 1});
    box->SetOffset({0, -0.5f});
    b = box->bounds();
    EXPECT_NEAR(b.max().y, 0.0f, kEps);
    EXPECT_NEAR(b.min().y, -1.0f, kEps);
    // The ray starts at (10, 0.5), inside the box as it was before the edits (y -1 to 1) but above
    // the new one (y -1 to 0). The filter's `true` lets a collider around the start count, so a
    // stale shape would be hit.
    EXPECT_FALSE(Physics2D::Raycast({10.0f, 0.5f}, {1, 0}, 5.0f, Physics2D::DefaultRaycastLayers,
                                    {std::nullopt, true, {}}));

    // A rotated box is a slope.
    box->SetOffset({0, 0});
    box->transform()->SetEulerAngles(Vector3(0, 0, 45.0f));
    const RaycastHit2D hit = Physics2D::Raycast({10.0f, 3.0f}, {0, -1}, 5.0f);
    ASSERT_TRUE(hit);
    // The corner of a unit square turned by 45 degrees is half a diagonal above the centre,
    // sqrt(0.5) or about 0.707, so the ray travels about 2.293.
    EXPECT_NEAR(hit.distance, 3.0f - std::sqrt(0.5f), kEps);

    // Circles take the larger scale.
    Ref<CircleCollider2D> circle =
        Add<CircleCollider2D>("circle", {20, 0}, [](GameObject& go, CircleCollider2D& c) {
            c.SetRadius(1.0f);
            go.transform()->SetLocalScale(Vector3(0.5f, 3.0f, 1.0f));
        });
    // Radius 1 times the larger scale, 3, gives a diameter of 6; the smaller scale would give 1.
    EXPECT_NEAR(circle->bounds().size().x, 6.0f, kEps);
}

TEST_F(Physics2DTest, DisabledInactiveAndUnsimulatedCollidersAreInvisible) {
    Ref<BoxCollider2D> box = Box("box", {2, -1}, {3, 1});
    // Placed around y 10, away from the rays at y 0, so each ray can meet only the collider it is
    // meant for.
    Ref<BoxCollider2D> bodied = Box("bodied", {2, 9}, {3, 11});
    Ref<Rigidbody2D> body = bodied->gameObject()->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    ASSERT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    box->SetEnabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    // Pending destruction: still there until the end of the frame.
    Object::Destroy(box->gameObject());
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    world.Step();
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));

    ASSERT_TRUE(Physics2D::Raycast({0, 10}, {1, 0}, 5.0f));
    EXPECT_EQ(bodied->attachedRigidbody(), body);
    // The collider itself stays enabled; switching off its body alone must hide it from world
    // queries and from its own OverlapPoint.
    body->SetSimulated(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 10}, {1, 0}, 5.0f));
    EXPECT_FALSE(bodied->OverlapPoint({2.5f, 10.0f}));
}

// The world keeps the state of colliders and bodies that leave for the next to join: none may carry
// the shape, layer, body or pose of what it held before.
TEST_F(Physics2DTest, CollidersJoiningAgainHaveTheirCurrentShapeLayerBodyAndPose) {
    Ref<BoxCollider2D> box = Box("box", {2, -1}, {3, 1});
    Ref<Rigidbody2D> body = box->gameObject()->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    // This query makes the box join with its first shape, layer and body, so there is old state
    // that could leak into what joins later.
    ASSERT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 10.0f).point.x, 2.0f, kEps);

    box->SetEnabled(false);
    box->SetSize(Vector2(4.0f, 2.0f));  // now [0.5, 4.5] across
    box->gameObject()->SetLayer(2);
    // Joins while the box is away, on what the box left.
    Ref<CircleCollider2D> ball =
        Add<CircleCollider2D>("ball", {10, 0}, [](GameObject&, CircleCollider2D& c) { c.SetRadius(0.5f); });
    const RaycastHit2D toBall = Physics2D::Raycast({7, 0}, {1, 0}, 10.0f, Physics2D::AllLayers);
    EXPECT_EQ(toBall.collider, Ref<Collider2D>(ball));
    EXPECT_NEAR(toBall.point.x, 9.5f, kEps);
    // The ball has no body of its own; one reported here would be left over from the box.
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    // The ray covers x 0 to 6, across both the old and the new extent of the box, and ends before
    // the ball at 9.5, so a hit could only come from the disabled box.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 6.0f, Physics2D::AllLayers));

    box->SetEnabled(true);
    EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {1, 0}, 6.0f));  // layer 2 is not in the default mask
    const RaycastHit2D toBox = Physics2D::Raycast({-1, 0}, {1, 0}, 6.0f, Physics2D::AllLayers);
    EXPECT_EQ(toBox.collider, Ref<Collider2D>(box));
    EXPECT_NEAR(toBox.point.x, 0.5f, kEps);
    EXPECT_EQ(box->attachedRigidbody(), body);

    // The whole object away and back, moved meanwhile: the body and the box where the object is now.
    box->gameObject()->SetActive(false);
    box->transform()->SetPosition(Vector3(2.5f, 20.0f, 0.0f));
    box->gameObject()->SetActive(true);
    EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {1, 0}, 6.0f, Physics2D::AllLayers));
    // The box is 4 wide around x 2.5, so its left face is at 0.5 in the new row.
    EXPECT_NEAR(Physics2D::Raycast({-1, 20}, {1, 0}, 6.0f, Physics2D::AllLayers).point.x, 0.5f, kEps);
    EXPECT_NEAR(body->position().y, 20.0f, kEps);
    EXPECT_EQ(box->attachedRigidbody(), body);
}

TEST_F(Physics2DTest, ChangesInsideOneUpdateAreSeenByTheNextQuery) {
    Ref<BoxCollider2D> box = Box("box", {2, -1}, {3, 1});
    box->transform()->SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    EXPECT_NEAR(box->bounds().center().x, 20.0f, kEps);
    // Back in the ray's path, so the miss below can come only from the layer; the AllLayers query
    // then shows that the box is really there.
    box->transform()->SetPosition(Vector3(2.5f, 0.0f, 0.0f));
    box->gameObject()->SetLayer(2);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f));
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f, Physics2D::AllLayers));
}

TEST_F(Physics2DTest, EachPolygonPathIsSolidOnItsOwn) {
    Ref<PolygonCollider2D> poly =
        Add<PolygonCollider2D>("paths", {0, 0}, [](GameObject&, PolygonCollider2D& p) {
            p.SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            // Setting index 2 grows the count to 3, and the empty path between must add no solid
            // and cause no failure.
            p.SetPath(2, {{5, 0}, {6, 0}, {6, 1}, {5, 1}});  // path 1 stays empty
        });
    EXPECT_EQ(poly->pathCount(), 3);
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 0.5f}));
    EXPECT_TRUE(poly->OverlapPoint({5.5f, 0.5f}));
    EXPECT_FALSE(poly->OverlapPoint({3.0f, 0.5f}));
    const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({-1.0f, 0.5f}, {1, 0}, 10.0f);
    ASSERT_EQ(hits.size(), 1u);  // one hit per collider, its nearest piece
    EXPECT_NEAR(hits[0].distance, 1.0f, kEps);
}

TEST_F(Physics2DTest, CopiesKeepShapeAndBodySettings) {
    Ref<BoxCollider2D> box = Add<BoxCollider2D>("original", {0, 0}, [](GameObject& go, BoxCollider2D& b) {
        b.SetSize({3, 1});
        b.SetIsTrigger(true);
        AddKinematicBody2D(go)->SetGravityScale(0.5f);
    });
    Ref<GameObject> copy = Instantiate(box->gameObject());
    // Moved clear of the original, which covers x -1.5 to 1.5, so the overlap below can find only
    // the copy.
    copy->transform()->SetPosition(Vector3(10, 0, 0));
    Ref<BoxCollider2D> copied = copy->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(copied->isTrigger());
    EXPECT_NEAR(copied->bounds().size().x, 3.0f, kEps);
    EXPECT_EQ(copied->attachedRigidbody()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(copied->attachedRigidbody()->gravityScale(), 0.5f);
    // The copy covers x 8.5 to 11.5 at its copied width of 3; a box of the default width 1 would
    // end at 10.5 and miss this point.
    EXPECT_EQ(Physics2D::OverlapPoint({11.4f, 0}), Ref<Collider2D>(copied));
}

}  // namespace
}  // namespace eng::test
