// The closest-ray query walks its own index (a grid of the static colliders and a tree of the moving
// ones); what it returns must match the solver's own full cast exactly, and follow every change made
// after the index was built.

#include <array>
#include <functional>
#include <random>

#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

// The closest hit is the first of the full list, which the solver's own tree finds: bit for bit the same
// fraction, point and normal, the same collider on ties.
void ExpectSameHit(const RaycastHit2D& got, const RaycastHit2D& expected) {
    EXPECT_EQ(got.collider, expected.collider);
    EXPECT_EQ(got.distance, expected.distance);
    EXPECT_EQ(got.fraction, expected.fraction);
    EXPECT_EQ(got.point.x, expected.point.x);
    EXPECT_EQ(got.point.y, expected.point.y);
    EXPECT_EQ(got.normal.x, expected.normal.x);
    EXPECT_EQ(got.normal.y, expected.normal.y);
}

void ExpectSameAsFullCast(const Vector2& origin, const Vector2& direction, float distance, int mask,
                          const QueryFilter2D& filter = {}) {
    const RaycastHit2D single = Physics2D::Raycast(origin, direction, distance, mask, filter);
    const std::vector<RaycastHit2D> all = Physics2D::RaycastAll(origin, direction, distance, mask, filter);
    ASSERT_EQ(static_cast<bool>(single), !all.empty());
    if (!all.empty()) ExpectSameHit(single, all.front());
}

std::string HitName(const Vector2& origin, const Vector2& direction, float distance, int mask = -1) {
    const RaycastHit2D hit = Physics2D::Raycast(origin, direction, distance, mask);
    return hit ? hit.collider->name() : "";
}

std::string OverlapName(const Vector2& point, int mask = -1) {
    const Ref<Collider2D> c = Physics2D::OverlapPoint(point, mask);
    return c ? c->name() : "";
}

}  // namespace

TEST_F(Physics2DTest, ClosestRayOnARandomTileFieldEqualsTheFullCast) {
    // A tile level: abutting unit boxes (seams give equal fractions), some on static bodies, rotated or
    // scaled pieces, a long floor and a tall wall that span many cells, circles, edges and a few moving
    // boxes, on four layers.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> layer(0, 3);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 12; ++y) {
            if ((x * 7 + y * 3) % 5 > 1) continue;
            const int k = kind(rng);
            const std::string name = "tile " + std::to_string(x) + "," + std::to_string(y);
            const Vector2 at(static_cast<float>(x), static_cast<float>(y));
            const int l = layer(rng);
            if (k == 0) {
                Add<CircleCollider2D>(name, at, [&](GameObject& go, CircleCollider2D& c) {
                    c.SetRadius(0.4f);
                    go.SetLayer(l);
                });
            } else if (k == 1) {
                Add<EdgeCollider2D>(name, at, [&](GameObject& go, EdgeCollider2D& e) {
                    e.SetPoints({{-0.5f, -0.5f}, {0.5f, 0.5f}});
                    go.SetLayer(l);
                });
            } else {
                Add<BoxCollider2D>(name, at, [&](GameObject& go, BoxCollider2D&) {
                    go.SetLayer(l);
                    if (k == 2) go.transform()->SetEulerAngles(Vector3(0, 0, 30.0f));
                    if (k == 3) go.transform()->SetLocalScale(Vector3(2.0f, 0.5f, 1.0f));
                    if (k == 4) AddKinematicBody2D(go)->SetBodyType(RigidbodyType2D::Static);
                    if (k == 5) AddKinematicBody2D(go);
                });
            }
        }
    }
    Box("floor", {-5.0f, -1.5f}, {45.0f, -0.5f}, 1);
    Box("wall", {40.5f, -1.0f}, {41.5f, 14.0f}, 2);
    world.Step();

    std::uniform_real_distribution<float> px(-3.0f, 43.0f);
    std::uniform_real_distribution<float> py(-2.0f, 13.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
    std::uniform_real_distribution<float> reach(0.0f, 6.0f);
    std::uniform_int_distribution<int> cell(0, 40);
    const int masks[] = {-1, 1 << 1, (1 << 0) | (1 << 2), 1 << 3};
    const Vector2 axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 3000; ++i) {
        Vector2 origin(px(rng), py(rng));
        Vector2 direction;
        float distance = reach(rng);
        if (i % 4 == 0) {
            // Along a seam or a tile's middle line: the rays that meet abutting tiles at equal fractions.
            origin = Vector2(static_cast<float>(cell(rng)) + 0.5f * static_cast<float>(i % 3), origin.y);
            direction = axes[(i / 4) % 4];
        } else {
            const float a = angle(rng);
            direction = Vector2(std::cos(a), std::sin(a));
        }
        if (i % 50 == 0) distance = Mathf::Infinity;
        const QueryFilter2D filter{std::nullopt, (i / 5) % 3 != 0, {}};
        SCOPED_TRACE(testing::Message() << "ray " << i << " from (" << origin.x << ", " << origin.y
                                        << ") along (" << direction.x << ", " << direction.y << ")");
        ExpectSameAsFullCast(origin, direction, distance, masks[i % 4], filter);
        if (HasFatalFailure()) return;
    }
    // Rays grazing the circles' sides and running along the tiles' edges, where the index's boxes are
    // tightest.
    for (const float offset : {-0.5f, -0.4f, 0.4f, 0.5f}) {
        for (int k = 0; k < 40; ++k) {
            const float at = static_cast<float>(k) + offset;
            SCOPED_TRACE(testing::Message() << "grazing at " << at);
            ExpectSameAsFullCast({-3.0f, at}, {1, 0}, 50.0f, -1);
            ExpectSameAsFullCast({at, -2.0f}, {0, 1}, 20.0f, -1);
            ExpectSameAsFullCast({at, 13.0f}, {0, -1}, 20.0f, -1);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(Physics2DTest, StaticColliderChangesAfterTheIndexIsBuiltReachTheNextQuery) {
    // A row of static tiles on layer 1; a ray along y = 0.5 from the left hits the first one in its way.
    std::vector<Ref<BoxCollider2D>> tiles;
    for (int x = 0; x < 30; ++x) {
        tiles.push_back(Box("tile" + std::to_string(x), {static_cast<float>(x), 0.0f},
                            {static_cast<float>(x) + 1.0f, 1.0f}, 1));
    }
    world.Step();
    const Vector2 left(-5.0f, 0.5f);
    ASSERT_EQ(HitName(left, {1, 0}, 100.0f), "tile0");  // the index is built now

    struct Row {
        const char* what;
        std::function<void()> change;
        const char* rayHit;      // first hit along y = 0.5 from x = -5
        Vector2 probe;           // an overlap probe
        const char* overlapHit;  // what the probe finds
    };
    const Row rows[] = {
        {"a tile added in front",
         [&] {
             Box("added", {-3.0f, 0.0f}, {-2.0f, 1.0f}, 1);
         },
         "added",
         {-2.5f, 0.5f},
         "added"},
        {"the added tile moved away",
         [&] { GameObject::Find("added")->transform()->SetPosition(Vector3(-3.5f, 5.5f, 0.0f)); },
         "tile0",
         {-3.5f, 5.5f},
         "added"},
        {"the first tile disabled", [&] { tiles[0]->SetEnabled(false); }, "tile1", {0.5f, 0.5f}, ""},
        {"the second tile's object deactivated",
         [&] { tiles[1]->gameObject()->SetActive(false); },
         "tile2",
         {1.5f, 0.5f},
         ""},
        {"the third tile on a layer outside the mask",
         [&] { tiles[2]->gameObject()->SetLayer(4); },
         "tile3",
         {2.5f, 0.5f},
         "tile2"},
        {"the fourth tile removed", [&] { Object::DestroyImmediate(tiles[3]); }, "tile4", {3.5f, 0.5f}, ""},
        {"the fifth tile moved far along the row",
         [&] { tiles[4]->transform()->SetPosition(Vector3(50.5f, 0.5f, 0.0f)); },
         "tile5",
         {50.5f, 0.5f},
         "tile4"},
        {"the first tile enabled again", [&] { tiles[0]->SetEnabled(true); }, "tile0", {0.5f, 0.5f}, "tile0"},
        {"the first tile grown to the left",
         [&] {
             tiles[0]->SetSize({3.0f, 1.0f});
             tiles[0]->SetOffset({-1.0f, 0.0f});
         },
         "tile0",
         {-1.5f, 0.5f},
         "tile0"},
    };
    // Masked rays (layer 1 only) and unmasked overlaps both see every change.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        EXPECT_EQ(HitName(left, {1, 0}, 100.0f, 1 << 1), row.rayHit);
        EXPECT_EQ(OverlapName(row.probe), row.overlapHit);
    }
    EXPECT_EQ(HitName({2.5f, 3.0f}, {0, -1}, 5.0f, 1 << 4), "tile2");
    // The grown tile hits at its new left face.
    EXPECT_NEAR(Physics2D::Raycast(left, {1, 0}, 100.0f, 1 << 1).point.x, -2.0f, 1e-5f);
}

TEST_F(Physics2DTest, ManyStaticMovesAfterTheIndexIsBuiltKeepEveryColliderFindable) {
    // Enough moves to outgrow the index's patch list, so it is rebuilt (and renumbered) on the way.
    std::vector<Ref<BoxCollider2D>> boxes;
    for (int i = 0; i < 200; ++i) {
        boxes.push_back(Box("b" + std::to_string(i), {static_cast<float>(2 * i), 0.0f},
                            {static_cast<float>(2 * i) + 1.0f, 1.0f}));
    }
    world.Step();
    ASSERT_EQ(OverlapName({0.5f, 0.5f}), "b0");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; i += 2) {
            boxes[static_cast<std::size_t>(i)]->transform()->SetPosition(
                Vector3(static_cast<float>(2 * i) + 0.5f, 3.5f + static_cast<float>(round) * 2.0f, 0.0f));
            // A ray after every move: the index sees each one at once.
            const float y = 3.5f + static_cast<float>(round) * 2.0f;
            ASSERT_EQ(HitName({static_cast<float>(2 * i) + 0.5f, y + 5.0f}, {0, -1}, 10.0f),
                      "b" + std::to_string(i));
        }
    }
    // Removing after the rebuild takes out that collider and no other.
    Object::DestroyImmediate(boxes[5]);
    Object::DestroyImmediate(boxes[6]);
    for (int i = 0; i < 200; ++i) {
        const float y = i % 2 == 0 ? 7.5f : 0.5f;
        const std::string expected = i == 5 || i == 6 ? "" : "b" + std::to_string(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(HitName({static_cast<float>(2 * i) + 0.5f, y + 0.75f}, {0, -1}, 1.0f), expected);
        ExpectSameAsFullCast({static_cast<float>(2 * i) - 0.5f, y}, {1, 0}, 3.0f, -1);
    }
}

TEST_F(Physics2DTest, MovingCollidersChangedBetweenRaysAreFoundWhereTheyAreNow) {
    // The moving part catches up only when a ray needs it: boxes moved several times, resized, switched
    // off and on or destroyed between rays must still be found exactly where they are.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> px(0.0f, 30.0f);
    std::uniform_real_distribution<float> py(0.0f, 8.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
    std::uniform_real_distribution<float> reach(0.5f, 8.0f);
    std::vector<Ref<BoxCollider2D>> movers;
    for (int i = 0; i < 24; ++i) {
        const Ref<BoxCollider2D> box = Box("m" + std::to_string(i), {static_cast<float>(i), 0.0f},
                                           {static_cast<float>(i) + 1.0f, 1.0f}, 1);
        AddKinematicBody2D(*box->gameObject());
        movers.push_back(box);
    }
    Box("ground", {-2.0f, -2.0f}, {32.0f, -1.0f}, 2);
    world.Step();
    for (int round = 0; round < 40; ++round) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Ref<BoxCollider2D>& box = movers[i];
            if (!box) continue;
            const int moves = 1 + static_cast<int>((i + static_cast<std::size_t>(round)) % 3);
            for (int m = 0; m < moves; ++m) box->transform()->SetPosition(Vector3(px(rng), py(rng), 0.0f));
            if ((i + static_cast<std::size_t>(round)) % 7 == 0)
                box->SetSize({0.5f + static_cast<float>(round % 3), 1.0f});
            if (i % 5 == 1) box->SetEnabled(round % 2 == 0);
        }
        if (round % 10 == 9)
            Object::DestroyImmediate(movers[static_cast<std::size_t>(round / 10)]->gameObject());
        for (int r = 0; r < 25; ++r) {
            const float a = angle(rng);
            const Vector2 origin(px(rng), py(rng));
            SCOPED_TRACE(testing::Message() << "round " << round << " ray " << r);
            // Rays that skip the moving part (the ground's layer only) in between.
            ExpectSameAsFullCast(origin, {std::cos(a), std::sin(a)}, reach(rng), r % 3 == 0 ? 1 << 2 : -1);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(Physics2DTest, AKinematicBodyTurnedBetweenMovesIsHitAtItsCurrentAngle) {
    // Moves that keep the rotation reuse the body's angle; a turn must reach the solver all the same.
    const Ref<BoxCollider2D> box = Box("turning", {-0.5f, -0.5f}, {0.5f, 0.5f}, 1);
    AddKinematicBody2D(*box->gameObject());
    world.Step();
    const Ref<Transform> t = box->transform();
    const Vector2 right(1, 0);
    struct Pose {
        float x;
        float degrees;
        float hitX;  // where a ray along y = 0 from the left meets the box
    };
    const float diagonal = std::sqrt(0.5f);
    const Pose poses[] = {{0.0f, 0.0f, -0.5f}, {0.0f, 45.0f, -diagonal}, {2.0f, 45.0f, 2.0f - diagonal},
                          {2.0f, 0.0f, 1.5f},  {3.0f, 0.0f, 2.5f},       {3.0f, 45.0f, 3.0f - diagonal},
                          {3.0f, 90.0f, 2.5f}};
    for (const Pose& pose : poses) {
        t->SetPosition(Vector3(pose.x, 0.0f, 0.0f));
        t->SetEulerAngles(Vector3(0.0f, 0.0f, pose.degrees));
        SCOPED_TRACE(testing::Message() << "x " << pose.x << ", " << pose.degrees << " degrees");
        EXPECT_NEAR(Physics2D::Raycast({-5.0f, 0.0f}, right, 20.0f).point.x, pose.hitX, 1e-5f);
    }
}

// Rows of rays over a tile field with seams, slopes and (when `moving`) moving boxes; every ray of a row
// must answer bit for bit as the same single ray, also rays that leave the gathered region, rays on layers
// the row did not gather, and rays cast after a static collider changed under the row.
class GatheredRows : public Physics2DTest {
protected:
    void CompareRowsWithSingleRays(bool moving);
};

TEST_F(GatheredRows, RaysOfAGatheredRowAnswerAsSingleRays) { CompareRowsWithSingleRays(true); }

// Without moving colliders, rows in the open gather nothing and answer without walking.
TEST_F(GatheredRows, RaysOfARowOverStaticTilesAnswerAsSingleRays) { CompareRowsWithSingleRays(false); }

void GatheredRows::CompareRowsWithSingleRays(bool moving) {
    std::mt19937 rng(3);
    std::vector<Ref<BoxCollider2D>> tiles;
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 6; ++y) {
            if ((x * 5 + y * 3) % 4 == 0) continue;
            const Ref<BoxCollider2D> tile =
                Box("t" + std::to_string(x) + "," + std::to_string(y),
                    {static_cast<float>(x), static_cast<float>(y)},
                    {static_cast<float>(x) + 1.0f, static_cast<float>(y) + 1.0f}, (x + y) % 3);
            if ((x + 2 * y) % 7 == 0) tile->transform()->SetEulerAngles(Vector3(0, 0, 26.6f));
            if (moving && (x + y) % 11 == 0) AddKinematicBody2D(*tile->gameObject());
            tiles.push_back(tile);
        }
    }
    world.Step();
    std::uniform_real_distribution<float> px(-1.0f, 31.0f);
    std::uniform_real_distribution<float> py(-1.0f, 7.0f);
    std::uniform_real_distribution<float> span(0.0f, 1.2f);
    std::uniform_real_distribution<float> reach(0.05f, 2.0f);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(tiles.size()) - 1);
    const Vector2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6f, -0.8f}};
    RaycastRow2D row;
    RaycastRow2D other;
    for (int r = 0; r < 400; ++r) {
        const Vector2 direction = directions[r % 5];
        const Vector2 side(-direction.y, direction.x);
        const Vector2 from(px(rng), py(rng));
        const Vector2 to = from + side * span(rng);
        const float distance = reach(rng);
        const int rowMask = r % 4 == 0 ? -1 : (1 << 0) | (1 << 1);
        row.Begin(from, to, direction, distance, rowMask);
        // Another row begun elsewhere in between: the world keeps only the latest row's colliders.
        if (r % 13 == 6)
            other.Begin(from + Vector2(7.0f, 3.0f), to + Vector2(7.0f, 3.0f), direction, distance, -1);
        if (r % 9 == 4) {
            // A static tile moved, switched off or put on another layer after the row was gathered.
            const Ref<BoxCollider2D>& tile = tiles[static_cast<std::size_t>(pick(rng))];
            if (r % 3 == 0)
                tile->transform()->SetPosition(Vector3(from.x, from.y, 0.0f) + Vector3(direction) * 0.5f);
            if (r % 3 == 1) tile->SetEnabled(!tile->enabled());
            if (r % 3 == 2) tile->gameObject()->SetLayer((tile->gameObject()->layer() + 1) % 3);
        }
        if (r % 50 == 25) {
            // Enough moves for the index to be rebuilt (and renumbered) by the next ordinary ray.
            for (std::size_t t = 0; t < tiles.size(); t += 3)
                tiles[t]->transform()->SetPosition(tiles[t]->transform()->position() +
                                                   Vector3(0.5f, 0.0f, 0.0f));
        }
        for (int i = 0; i < 8; ++i) {
            Vector2 origin = Vector2::Lerp(from, to, static_cast<float>(i) / 7.0f);
            float length = distance;
            int mask = (i == 0 && rowMask != -1) ? 1 << 0 : rowMask;
            if (i == 6) length = distance * 3.0f;                   // past the row's reach
            if (i == 7 && r % 2 == 0) origin = origin - direction;  // behind the row
            if (i == 5 && r % 8 == 1) mask = 1 << 2;                // a layer the row did not gather
            const RaycastHit2D expected = Physics2D::Raycast(origin, direction, length, mask);
            const RaycastHit2D got = row.Raycast(origin, direction, length, mask);
            SCOPED_TRACE(testing::Message() << "row " << r << " ray " << i);
            ExpectSameHit(got, expected);
            ExpectSameAsFullCast(origin, direction, length, mask);
            if (HasFatalFailure()) return;
        }
        // The whole row at once, along the row's own direction and distance, answers as single rays.
        std::array<Vector2, 8> origins;
        std::array<RaycastHit2D, 8> hits;
        for (int i = 0; i < 8; ++i) origins[i] = Vector2::Lerp(from, to, static_cast<float>(i) / 7.0f);
        if (r % 2 == 1) origins[7] = origins[7] - direction;  // behind the row
        row.RaycastEach(origins, rowMask, hits);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "row " << r << " ray " << i << " of the whole row");
            ExpectSameHit(hits[i], Physics2D::Raycast(origins[i], direction, distance, rowMask));
        }
    }
}

TEST_F(Physics2DTest, BodiesAndLayersMoveCollidersBetweenTheStaticAndMovingParts) {
    // The moving part is skipped when no moving collider is on a layer of the mask: the counts must
    // follow layer changes, body types and bodies added and removed.
    const Ref<BoxCollider2D> crate = Box("crate", {0.0f, 0.0f}, {1.0f, 1.0f}, 3);
    const Ref<GameObject> holder = world.Spawn("holder");
    Ref<GameObject> child = GameObject::Create("child");
    child->transform()->SetParent(holder->transform(), false);
    child->transform()->SetLocalPosition(Vector3(5.5f, 0.5f, 0.0f));
    child->AddComponent<BoxCollider2D>();
    world.Step();
    const Vector2 left(-2.0f, 0.5f);
    ASSERT_EQ(HitName(left, {1, 0}, 20.0f, 1 << 3), "crate");

    // A kinematic body: the crate moves with it.
    const Ref<Rigidbody2D> body = AddKinematicBody2D(*crate->gameObject());
    crate->transform()->SetPosition(Vector3(2.5f, 0.5f, 0.0f));
    EXPECT_NEAR(Physics2D::Raycast(left, {1, 0}, 20.0f, 1 << 3).point.x, 2.0f, 1e-5f);
    // Its layer leaves the mask, then comes back on another one.
    crate->gameObject()->SetLayer(5);
    EXPECT_EQ(HitName(left, {1, 0}, 20.0f, 1 << 3), "");
    EXPECT_EQ(HitName(left, {1, 0}, 20.0f, 1 << 5), "crate");
    // A static body, then kinematic again, then the body removed: it stays where it is.
    body->SetBodyType(RigidbodyType2D::Static);
    EXPECT_EQ(HitName(left, {1, 0}, 20.0f, 1 << 5), "crate");
    body->SetBodyType(RigidbodyType2D::Kinematic);
    EXPECT_EQ(HitName(left, {1, 0}, 20.0f, 1 << 5), "crate");
    Object::DestroyImmediate(body);
    crate->transform()->SetPosition(Vector3(3.5f, 0.5f, 0.0f));
    EXPECT_NEAR(Physics2D::Raycast(left, {1, 0}, 20.0f, 1 << 5).point.x, 3.0f, 1e-5f);
    EXPECT_EQ(OverlapName({3.5f, 0.5f}), "crate");

    // A body added above a static collider takes it along, and gives it back when removed.
    const Ref<Rigidbody2D> carrier = AddKinematicBody2D(*holder);
    holder->transform()->SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(HitName({5.5f, 4.0f}, {0, -1}, 2.0f), "child");
    EXPECT_EQ(HitName({5.5f, 1.5f}, {0, -1}, 1.2f), "");
    Object::DestroyImmediate(carrier);
    holder->transform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(HitName({5.5f, 1.5f}, {0, -1}, 1.2f), "child");
    ExpectSameAsFullCast(left, {1, 0}, 20.0f, -1);
}

}  // namespace eng::test
