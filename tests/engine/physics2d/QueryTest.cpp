/*
 * Checks what the static Physics2D queries report: rays, box and circle casts, and overlaps. No
 * test here steps the world; queries must see colliders as soon as they are spawned. Most scenes
 * are built so that a wrong rule picks a different collider or distance, which is why creation
 * order, shared faces and exact coordinates matter. Filters passed with a call are tested against
 * the global switches, which start on and have to be on again afterwards.
 */
#include <array>
#include <cmath>

#include "engine/core/LogSink.h"
#include "engine/physics2d/ScopedQuerySettings2D.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

// Slack for computed distances, points and normals; names and counts are compared exactly.
constexpr float kEps = 1e-4f;

TEST_F(Physics2DTest, RaysFollowTheHitRules) {
    // Each group of colliders has its own height, ten or so units apart, so a horizontal ray meets
    // only the group its row is about.
    Box("near", {4.0f, -1.0f}, {4.5f, 1.0f});
    Box("far", {7.0f, 10.0f}, {7.5f, 12.0f});
    Box("around", {-1.0f, 19.0f}, {1.0f, 21.0f});
    // Stands in the path of a ray starting inside "around", to be found once the start collider is
    // skipped.
    Box("behind", {3.0f, 19.0f}, {3.5f, 21.0f});
    // In front of "wall" on the same ray: whether triggers count decides between a hit at 2 and
    // one at 5.
    Box("trigger", {2.0f, 29.0f}, {2.5f, 31.0f}, 0, true);
    Box("wall", {5.0f, 29.0f}, {5.5f, 31.0f});
    Box("top", {2.0f, 39.0f}, {2.5f, 41.0f}, 31);
    // The points are relative to the object, so the edge stands at x = 3 from y = 49 to 51.
    Add<EdgeCollider2D>("edge", {0.0f, 50.0f}, [](GameObject&, EdgeCollider2D& e) {
        e.SetPoints({{3.0f, -1.0f}, {3.0f, 1.0f}});
    });

    struct Row {
        const char* what;
        Vector2 origin;
        Vector2 direction;
        float distance;
        int mask;
        // In order: hit triggers, start in colliders, colliders to ignore. An empty optional
        // leaves the choice to the global switch.
        QueryFilter2D filter;
        const char* expected;  // nullptr: the miss record
        float hitDistance;
        Vector2 normal;
    };
    // The first row's direction has length 2, yet the hit is at 4: distances are in world units,
    // not multiples of the direction. A ray starting inside a collider hits at 0 with a normal
    // against its direction. A zero direction tests just the origin and gives a zero normal. A
    // distance of -3 counts as 0, and as that origin lies in the open it misses. An edge can be
    // hit from both sides, with the normal facing back along the ray.
    const Row rows[] = {
        {"closest face, normalised direction",
         {0, 0},
         {2, 0},
         5.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "near",
         4.0f,
         {-1, 0}},
        {"out of reach", {0, 11}, {2, 0}, 5.0f, Physics2D::DefaultRaycastLayers, {}, nullptr, 0, {0, 0}},
        {"start inside",
         {0, 20},
         {1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "around",
         0.0f,
         {-1, 0}},
        {"start inside, switch off",
         {0, 20},
         {1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {std::nullopt, false, {}},
         "behind",
         3.0f,
         {-1, 0}},
        {"zero direction inside",
         {0, 20},
         {0, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "around",
         0.0f,
         {0, 0}},
        {"zero direction outside",
         {10, 20},
         {0, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         nullptr,
         0,
         {0, 0}},
        {"trigger hit by default",
         {0, 30},
         {1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "trigger",
         2.0f,
         {-1, 0}},
        {"trigger skipped by filter",
         {0, 30},
         {1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {false, std::nullopt, {}},
         "wall",
         5.0f,
         {-1, 0}},
        {"layer 31 in mask", {0, 40}, {1, 0}, 10.0f, 1 << 31, {}, "top", 2.0f, {-1, 0}},
        {"layer 31 not in mask",
         {0, 40},
         {1, 0},
         10.0f,
         Physics2D::AllLayers & ~(1 << 31),
         {},
         nullptr,
         0,
         {0, 0}},
        {"unbounded",
         {0, 0},
         {1, 0},
         Mathf::Infinity,
         Physics2D::DefaultRaycastLayers,
         {},
         "near",
         4.0f,
         {-1, 0}},
        {"negative distance is 0",
         {0, 0},
         {1, 0},
         -3.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         nullptr,
         0,
         {0, 0}},
        {"edge from the left",
         {0, 50},
         {1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "edge",
         3.0f,
         {-1, 0}},
        {"edge from the right",
         {6, 50},
         {-1, 0},
         10.0f,
         Physics2D::DefaultRaycastLayers,
         {},
         "edge",
         3.0f,
         {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RaycastHit2D hit =
            Physics2D::Raycast(row.origin, row.direction, row.distance, row.mask, row.filter);
        if (row.expected == nullptr) {
            EXPECT_FALSE(hit);
            // A miss is a full record, not just a false value: the collider is unset and the
            // point, normal and distance are zero.
            EXPECT_FALSE(hit.collider.IsSet());
            EXPECT_EQ(hit.point, Vector2::zero());
            EXPECT_EQ(hit.normal, Vector2::zero());
            EXPECT_EQ(hit.distance, 0.0f);
            // The checks below read the collider, which a miss does not have.
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->name(), row.expected);
        EXPECT_NEAR(hit.distance, row.hitDistance, kEps);
        EXPECT_NEAR(hit.normal.x, row.normal.x, kEps);
        EXPECT_NEAR(hit.normal.y, row.normal.y, kEps);
        // In the row with no direction the hit distance is 0, so the expected point is simply the
        // origin.
        const Vector2 dir = row.direction.normalized();
        EXPECT_NEAR(hit.point.x, row.origin.x + dir.x * row.hitDistance, kEps);
        EXPECT_NEAR(hit.point.y, row.origin.y + dir.y * row.hitDistance, kEps);
        // The part of the ray used up: 4 of 5 gives 0.8, and an unbounded ray reports 0. The row
        // with a negative distance is a miss and never gets here.
        const float fraction = std::isinf(row.distance) ? 0.0f : row.hitDistance / row.distance;
        EXPECT_NEAR(hit.fraction, fraction, kEps);
    }
    // The rows that passed their own filter must not have changed the global switches.
    EXPECT_TRUE(Physics2D::queriesStartInColliders());
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
}

TEST_F(Physics2DTest, GlobalSwitchesAreReadAtEachQueryAndRestoredByTheScope) {
    Box("trigger", {2.0f, -1.0f}, {2.5f, 1.0f}, 0, true);
    Box("wall", {5.0f, -1.0f}, {5.5f, 1.0f});
    Box("around", {-1.0f, 9.0f}, {1.0f, 11.0f});
    {
        ScopedQuerySettings2D scope;
        Physics2D::SetQueriesHitTriggers(false);
        Physics2D::SetQueriesStartInColliders(false);
        // The trigger at 2 is passed over, which leaves the wall at 5.
        EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10.0f).collider->name(), "wall");
        // The ray starts inside "around" and nothing lies beyond it, so skipping the start
        // collider means a miss.
        EXPECT_FALSE(Physics2D::Raycast({0, 10}, {1, 0}, 10.0f));
        // The per-call filter wins over the global switch and leaves it alone.
        EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10.0f, Physics2D::DefaultRaycastLayers,
                                     {true, std::nullopt, {}})
                      .collider->name(),
                  "trigger");
        EXPECT_FALSE(Physics2D::queriesHitTriggers());
    }
    // The inner block has ended, and with it the scope object that puts both switches back.
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
    EXPECT_TRUE(Physics2D::queriesStartInColliders());
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10.0f).collider->name(), "trigger");

    // Restored on an exception path too.
    try {
        ScopedQuerySettings2D scope;
        Physics2D::SetQueriesHitTriggers(false);
        // Unwinding destroys the scope object before the handler runs, so the switch is back on by
        // the time it is checked.
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
}

TEST_F(Physics2DTest, IgnoreListAndOwnColliderAreFilteredOnlyOnRequest) {
    Ref<BoxCollider2D> self = Box("self", {-0.5f, -0.5f}, {0.5f, 0.5f});
    Box("wall", {3.0f, -1.0f}, {3.5f, 1.0f});
    // The caster's own collider is hit (from inside, at distance 0) unless ignored.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10.0f).collider, self);
    const std::array<Ref<Collider2D>, 1> ignore{Ref<Collider2D>(self)};
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10.0f, Physics2D::DefaultRaycastLayers,
                                                {std::nullopt, std::nullopt, ignore});
    // With the caster's own box ignored, the ray goes on to the wall's near face at x = 3.
    EXPECT_EQ(hit.collider->name(), "wall");
    EXPECT_NEAR(hit.distance, 3.0f, kEps);
}

TEST_F(Physics2DTest, RaycastListsAreNearestFirstWithTiesByCreationOrder) {
    // Made first but farthest away, so a list in creation order alone would wrongly begin with it.
    Box("c", {6.0f, -1.0f}, {7.0f, 1.0f});
    // This box and the next meet at y = 0, right where the ray runs, so it touches both at
    // distance 2 and only their age can order them.
    Box("a", {2.0f, -1.0f}, {3.0f, 0.0f});
    Box("b", {2.0f, 0.0f}, {3.0f, 1.0f});  // same face distance as "a", created later
    Box("off", {2.0f, 5.0f}, {3.0f, 6.0f});

    std::array<RaycastHit2D, 8> hits;
    const int count = Physics2D::RaycastNonAlloc({0, 0}, {1, 0}, hits, 20.0f);
    // The return value is the number of slots filled; the array has room for eight.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(hits[0].collider->name(), "a");
    EXPECT_EQ(hits[1].collider->name(), "b");
    EXPECT_EQ(hits[2].collider->name(), "c");
    EXPECT_NEAR(hits[2].distance, 6.0f, kEps);

    std::array<RaycastHit2D, 2> two;
    // A short buffer keeps the nearest hits. The one dropped is "c", although it is the oldest.
    ASSERT_EQ(Physics2D::RaycastNonAlloc({0, 0}, {1, 0}, two, 20.0f), 2);
    EXPECT_EQ(two[0].collider->name(), "a");
    EXPECT_EQ(two[1].collider->name(), "b");
    // An empty buffer is allowed and gives 0.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0, 0}, {1, 0}, std::span<RaycastHit2D>(), 20.0f), 0);

    const std::vector<RaycastHit2D> all = Physics2D::RaycastAll({0, 0}, {1, 0}, 20.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].collider->name(), "c");
    // A single-result query settles the tie the same way as the lists.
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->name(), "a");
}

TEST_F(Physics2DTest, ShapeCastsReportExactDistances) {
    // The near face is at x = 5. Both shapes reach 0.5 ahead of their centre, so from 0 they
    // travel 5 - 0.5 = 4.5. From 4.8 the front is already at 5.3, inside the target, and the
    // distance is 0.
    Box("target", {5.0f, -2.0f}, {6.0f, 2.0f});
    struct Row {
        const char* what;
        bool circle;
        Vector2 origin;
        float distance;
    };
    const Row rows[] = {
        {"box cast", false, {0, 0}, 4.5f},
        {"circle cast", true, {0, 0}, 4.5f},
        {"box overlapping at the start", false, {4.8f, 0}, 0.0f},
        {"circle overlapping at the start", true, {4.8f, 0}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RaycastHit2D hit = row.circle ? Physics2D::CircleCast(row.origin, 0.5f, {1, 0}, 10.0f)
                                            : Physics2D::BoxCast(row.origin, {1, 1}, 0.0f, {1, 0}, 10.0f);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.distance, row.distance, kEps);
        // Holds for the overlapping starts too: their normal also points against the cast.
        EXPECT_NEAR(hit.normal.x, -1.0f, kEps);
        // Only a shape that travelled has a contact on the near face; its centroid is then the
        // centre at the moment of touching, 0 + 4.5.
        if (row.distance > 0.0f) {
            EXPECT_NEAR(hit.point.x, 5.0f, kEps);
            EXPECT_NEAR(hit.centroid.x, row.origin.x + row.distance, kEps);
        }
    }
    // With start-in-colliders off an initial overlap is skipped.
    EXPECT_FALSE(Physics2D::BoxCast({4.8f, 0}, {1, 1}, 0.0f, {1, 0}, 10.0f, Physics2D::DefaultRaycastLayers,
                                    {std::nullopt, false, {}}));
    // After 4 units the circle's front is at 4.5, half a unit short of the face.
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 4.0f));
}

TEST_F(Physics2DTest, OverlapsReturnCreationOrder) {
    Box("first", {1.0f, -0.5f}, {2.0f, 0.5f});
    Box("second", {-2.0f, -0.5f}, {-1.0f, 0.5f});
    Box("third", {-0.5f, 1.0f}, {0.5f, 2.0f});
    Box("away", {10.0f, 10.0f}, {11.0f, 11.0f});
    Box("trigger", {-0.5f, -2.0f}, {0.5f, -1.0f}, 0, true);

    const std::vector<Ref<Collider2D>> found = Physics2D::OverlapCircleAll({0, 0}, 1.5f);
    // The four boxes around the origin all have their nearest face at distance 1, so distance
    // cannot order them. The trigger is included by default.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0]->name(), "first");
    EXPECT_EQ(found[1]->name(), "second");
    EXPECT_EQ(found[2]->name(), "third");
    EXPECT_EQ(found[3]->name(), "trigger");
    // The form with one result returns the oldest match.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1.5f)->name(), "first");
    // Leaving out triggers for this call drops the fourth.
    EXPECT_EQ(
        Physics2D::OverlapCircleAll({0, 0}, 1.5f, Physics2D::DefaultRaycastLayers, {false, std::nullopt, {}})
            .size(),
        3u);

    // Touching counts; a hair short does not (no solver skin).
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1.0f)->name(), "first");
    EXPECT_FALSE(Physics2D::OverlapCircle({0, 0}, 0.99f));
    EXPECT_EQ(Physics2D::OverlapPoint({1.0f, 0.0f})->name(), "first");
    EXPECT_FALSE(Physics2D::OverlapPoint({0.99f, 0.0f}));
    // A width of 2 reaches x = 1 and x = -1, touching "first" and "second" alike, and the older
    // one is returned. At 1.9 the box ends at 0.95 and touches neither.
    EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {2.0f, 0.5f}, 0.0f)->name(), "first");
    EXPECT_FALSE(Physics2D::OverlapBox({0, 0}, {1.9f, 0.5f}, 0.0f));
    // Rotated by 45 degrees, a 1.5 square reaches 1.06 along the axes.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {1.5f, 1.5f}, 45.0f).size(), 4u);
    // The two points are opposite corners. The area spans x from -1.5 to -0.5 and so overlaps
    // "second", which ends at -1.
    EXPECT_EQ(Physics2D::OverlapArea({-1.5f, -0.1f}, {-0.5f, 0.1f})->name(), "second");

    std::array<Ref<Collider2D>, 2> two;
    // Four colliders match but only two fit: the oldest two are kept and the count is what was
    // written.
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 1.5f, two), 2);
    EXPECT_EQ(two[1]->name(), "second");
}

TEST_F(Physics2DTest, BadQueryInputGivesTheMissAndOneWarning) {
    // Lies around the origin, so the calls from there would hit if their input were good; the
    // misses come from the bad values alone.
    Box("box", {-1.0f, -1.0f}, {1.0f, 1.0f});
    const float nan = std::nanf("");
    const Vector2 origins[] = {{nan, 0.0f}, {0.0f, Mathf::Infinity}};
    for (const Vector2& origin : origins) {
        const RaycastHit2D hit = Physics2D::Raycast(origin, {1, 0}, 10.0f);
        EXPECT_FALSE(hit);
        EXPECT_EQ(hit.point, Vector2::zero());
    }
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {nan, 1.0f}, 10.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1.0f, 0.0f}, nan));
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, nan, {1, 0}, 10.0f));
    EXPECT_FALSE(Physics2D::BoxCast({nan, 0}, {1, 1}, 0.0f, {1, 0}, 10.0f));
    EXPECT_FALSE(Physics2D::OverlapCircle({nan, 0}, 1.0f));
    // One warning for each bad call: two origins in the loop and five calls after it.
    world.log().Expect(LogType::Warning, "non-finite", 7);
}

// Does not use the fixture, whose constructor installs physics before a test can spawn anything.
// Here the collider must exist first.
TEST(Physics2DInstall, AdoptsCollidersMadeBeforeAndIsIdempotent) {
    TestWorld world;
    world.Spawn("early", [](GameObject& go) { go.AddComponent<BoxCollider2D>(); });
    world.engine().Install<Physics2D>();
    // The second install must change nothing; if it took the collider in again, the counts below
    // would be 2.
    world.engine().Install<Physics2D>();
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u);
    // Asks again with a ray, so that a duplicate would show in casts as well as in overlaps.
    const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({-5, 0}, {1, 0}, 10.0f);
    EXPECT_EQ(hits.size(), 1u);
}

}  // namespace
}  // namespace eng::test
