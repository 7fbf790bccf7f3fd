// The closest-ray query walks its own index (a grid of the static colliders and a tree of the moving
// ones); what it returns must match the solver's own full cast exactly, and follow every change made
// after the index was built.

#include <functional>
#include <random>

#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

// The closest hit is the first of the full list, which the solver's own tree finds: bit for bit the same
// fraction, point and normal, the same collider on ties.
void ExpectSameAsFullCast(const Vector2& origin, const Vector2& direction, float distance, int mask,
                          const QueryFilter2D& filter = {}) {
    const RaycastHit2D single = Physics2D::Raycast(origin, direction, distance, mask, filter);
    const std::vector<RaycastHit2D> all = Physics2D::RaycastAll(origin, direction, distance, mask, filter);
    ASSERT_EQ(static_cast<bool>(single), !all.empty());
    if (all.empty()) return;
    const RaycastHit2D& first = all.front();
    EXPECT_EQ(single.collider, first.collider);
    EXPECT_EQ(single.distance, first.distance);
    EXPECT_EQ(single.fraction, first.fraction);
    EXPECT_EQ(single.point.x, first.point.x);
    EXPECT_EQ(single.point.y, first.point.y);
    EXPECT_EQ(single.normal.x, first.normal.x);
    EXPECT_EQ(single.normal.y, first.normal.y);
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
