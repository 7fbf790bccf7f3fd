// The closest-ray index on a solver of its own: what a ray finds does not depend on the order colliders
// were filed or walked, moving colliders are found where they are now, and a row's gathering serves only
// while it holds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/internal/RayIndex2D.h"
#include "tests/engine/physics2d/RawProxies2D.h"

namespace eng::test {
namespace {

using Body = RawProxies2D::Body;

class RayIndexTest : public ::testing::Test {
protected:
    detail::ColliderProxy2D& Filed(const std::string& name, const Vector2& center, const Vector2& half,
                                   Body body = Body::None, int layer = 0) {
        detail::ColliderProxy2D& proxy = proxies.Box(name, center, half, body, false, layer);
        index.Place(proxy);
        return proxy;
    }
    RaycastHit2D Cast(const Vector2& origin, const Vector2& dir, float length, int mask = -1,
                      bool startIn = true, const RaycastRow2D::Gathered* row = nullptr) {
        detail::Query2D q;
        q.mask = mask;
        q.startIn = startIn;
        RaycastHit2D hit;
        index.Closest(origin, dir, length, length, q, row, hit);
        return hit;
    }
    static std::string Name(const RaycastHit2D& hit) { return hit ? hit.collider->name() : ""; }

    TestWorld world;
    RawProxies2D proxies{world};
    detail::RayIndex2D index;
};

TEST_F(RayIndexTest, TheOldestColliderWinsWhateverTheOrderOfFiling) {
    // Two boxes in one place, the younger filed first; the older one is the answer on every tie.
    detail::ColliderProxy2D& younger = Filed("younger", {0, 0}, {1, 1});
    detail::ColliderProxy2D& older = Filed("older", {0, 0}, {1, 1});
    younger.id = 20;
    older.id = 10;
    Filed("behind", {5, 0}, {1, 1}, Body::Static);
    struct Row {
        const char* what;
        Vector2 origin;
        bool startIn;
        const char* expected;
        float distance;
    };
    const Row rows[] = {
        {"equal fractions", {-5, 0}, true, "older", 4.0f},
        {"both contain the origin", {0, 0}, true, "older", 0.0f},
        {"colliders holding the origin skipped", {0, 0}, false, "behind", 4.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RaycastHit2D hit = Cast(row.origin, {1, 0}, 20.0f, -1, row.startIn);
        EXPECT_EQ(Name(hit), row.expected);
        EXPECT_FLOAT_EQ(hit.distance, row.distance);
    }
}

TEST_F(RayIndexTest, MovingCollidersAreFoundWhereTheyAreNowAndOnlyOnTheirLayers) {
    detail::ColliderProxy2D& mover = Filed("mover", {5, 3}, {0.5f, 0.5f}, Body::Kinematic, 3);
    Filed("wall", {20, 0}, {0.5f, 5});
    EXPECT_EQ(index.moverLayers(), 1u << 3);
    EXPECT_EQ(Name(Cast({0, 3}, {1, 0}, 30.0f)), "mover");
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f)), "wall");

    // Moved onto the ray and filed again: its box in the movers' tree catches up before the walk.
    RawProxies2D::MoveTo(mover, {8, 0});
    index.Place(mover);
    const RaycastHit2D hit = Cast({0, 0}, {1, 0}, 30.0f);
    EXPECT_EQ(Name(hit), "mover");
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f, ~(1 << 3))), "wall");

    index.Unplace(mover);
    EXPECT_EQ(index.moverLayers(), 0u);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f)), "wall");
}

// Moving colliders are kept by layer: a ray walks every layer its mask passes and still finds the
// closest hit, the oldest collider on a tie, and a collider that changes layers is found on its new one.
TEST_F(RayIndexTest, MovingCollidersOnSeveralLayersAnswerAsOne) {
    detail::ColliderProxy2D& far = Filed("far", {9, 0}, {0.5f, 0.5f}, Body::Kinematic, 2);
    detail::ColliderProxy2D& nearYoung = Filed("near young", {5, 0}, {0.5f, 0.5f}, Body::Kinematic, 4);
    detail::ColliderProxy2D& nearOld = Filed("near old", {5, 0}, {0.5f, 0.5f}, Body::Dynamic, 7);
    far.id = 30;
    nearYoung.id = 20;
    nearOld.id = 10;
    EXPECT_EQ(index.moverLayers(), (1u << 2) | (1u << 4) | (1u << 7));
    struct Row {
        const char* what;
        int mask;
        const char* expected;
    };
    const Row rows[] = {
        {"every layer: the tie goes to the oldest", -1, "near old"},
        {"the younger's layer and the far one's", (1 << 2) | (1 << 4), "near young"},
        {"the far one's layer only", 1 << 2, "far"},
        {"no mover's layer", 1 << 5, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f, row.mask)), row.expected);
    }

    // Moved to another layer, and moved in space, before the next ray.
    nearOld.layer = 2;
    RawProxies2D::MoveTo(nearOld, {3, 0});
    index.Place(nearOld);
    EXPECT_EQ(index.moverLayers(), (1u << 2) | (1u << 4));
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f, 1 << 7)), "");
    const RaycastHit2D hit = Cast({0, 0}, {1, 0}, 30.0f, 1 << 2);
    EXPECT_EQ(Name(hit), "near old");
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    index.Unplace(nearOld);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f, 1 << 2)), "far");
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f)), "near young");

    // A layer of many movers, most of them off the ray, and one moved onto it.
    for (int i = 0; i < 12; ++i)
        Filed("crowd", {static_cast<float>(i), 10.0f}, {0.25f, 0.25f}, Body::Dynamic, 9);
    detail::ColliderProxy2D& stray = Filed("stray", {4, 10}, {0.25f, 0.25f}, Body::Dynamic, 9);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f, 1 << 9)), "");
    RawProxies2D::MoveTo(stray, {1, 0});
    index.Place(stray);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 30.0f)), "stray");
}

TEST_F(RayIndexTest, ADetachedStaticColliderKeepsItsItemsAndIsNotHitUntilPlacedAgain) {
    detail::ColliderProxy2D& box = Filed("box", {5, 0}, {1, 1});
    for (int i = 0; i < 40; ++i) Filed("tile", {static_cast<float>(i), -10.0f}, {0.5f, 0.5f});
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 20.0f)), "box");
    const std::vector<int> items = box.homeIds;

    // As a rebuild does: detach, destroy the fixtures, make the new ones and place.
    index.Detach(box);
    RawProxies2D::RemoveFixtures(box);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 20.0f)), "");
    RawProxies2D::AddFixture(box, {1, 1});
    index.Place(box);
    EXPECT_EQ(box.homeIds, items);
    EXPECT_EQ(Name(Cast({0, 0}, {1, 0}, 20.0f)), "box");
}

TEST_F(RayIndexTest, ARowServesOnlyWhileItIsTheLatestAndTheStaticCollidersHold) {
    constexpr int kFloor = 1 << 8;
    for (int i = -10; i <= 10; ++i)
        Filed("floor", {static_cast<float>(i), -1.0f}, {0.5f, 0.5f}, Body::None, 8);
    // A row far from everything, with no moving collider on its mask, can only miss.
    RaycastRow2D::Gathered open;
    index.BeginRow({-0.5f, 50}, {0.5f, 50}, {0, -1}, 2.0f, kFloor, open);
    ASSERT_TRUE(open.valid);
    EXPECT_TRUE(index.RowIsOpen(kFloor));
    detail::ColliderProxy2D& bird = Filed("bird", {100, 100}, {0.5f, 0.5f}, Body::Kinematic, 8);
    EXPECT_FALSE(index.RowIsOpen(kFloor));
    index.Unplace(bird);

    RaycastRow2D::Gathered row;
    index.BeginRow({-0.5f, 0}, {0.5f, 0}, {0, -1}, 2.0f, kFloor, row);
    ASSERT_TRUE(row.valid);
    EXPECT_FALSE(index.RowIsOpen(kFloor));
    EXPECT_EQ(index.UsableRow(&open, kFloor), nullptr);  // only the latest row serves
    EXPECT_EQ(index.UsableRow(&row, kFloor), &row);
    EXPECT_EQ(index.UsableRow(&row, kFloor | 1), nullptr);  // a layer it did not gather
    const RaycastHit2D viaRow = Cast({0.25f, 0}, {0, -1}, 2.0f, kFloor, true, index.UsableRow(&row, kFloor));
    const RaycastHit2D single = Cast({0.25f, 0}, {0, -1}, 2.0f, kFloor);
    EXPECT_EQ(Name(viaRow), "floor");
    EXPECT_EQ(viaRow.collider, single.collider);
    EXPECT_EQ(viaRow.distance, single.distance);

    // Another static collider: the row no longer matches them.
    Filed("post", {0, 0.5f}, {0.1f, 0.1f});
    EXPECT_EQ(index.UsableRow(&row, kFloor), nullptr);
}

TEST_F(RayIndexTest, ARowWithBadInputGathersNothing) {
    Filed("floor", {0, -1}, {5, 0.5f});
    const float nan = std::nanf("");
    RaycastRow2D::Gathered row;
    index.BeginRow({nan, 0}, {0.5f, 0}, {0, -1}, 2.0f, -1, row);
    EXPECT_FALSE(row.valid);
    EXPECT_EQ(index.UsableRow(&row, -1), nullptr);
    index.BeginRow({0, 0}, {0.5f, 0}, {0, -1}, Mathf::Infinity, -1, row);
    EXPECT_FALSE(row.valid);
    EXPECT_FALSE(row.prepared);
}

}  // namespace
}  // namespace eng::test
