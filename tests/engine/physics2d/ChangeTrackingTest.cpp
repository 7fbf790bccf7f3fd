// The world syncs only what changed (transforms below a moved one, layers, shapes), and the closest-ray
// query walks the broad phase once; both must give what a full walk would.

#include <random>

#include "engine/core/RectTransform.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

constexpr float kEps = 1e-4f;

Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name, const Vector2& local) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(Vector3(local.x, local.y, 0.0f));
    return go;
}

float HitX(float y, int mask = Physics2D::DefaultRaycastLayers) {
    const RaycastHit2D hit = Physics2D::Raycast({-10.0f, y}, {1, 0}, 100.0f, mask);
    return hit ? hit.point.x : -1.0f;
}

}  // namespace

TEST_F(Physics2DTest, ChangesBelowAMovedTransformReachTheNextQuery) {
    // Row 0: a static box on a child. Row 10: a kinematic body two levels down. Row 20: a box on the child
    // of a kinematic body, so it lives on its parent's body.
    const Ref<GameObject> root = world.Spawn("root");
    Child(root, "static", {5, 0})->AddComponent<BoxCollider2D>();
    Ref<GameObject> bodied = Child(Child(root, "holder", {0, 10}), "bodied", {5, 0});
    bodied->AddComponent<BoxCollider2D>();
    AddKinematicBody2D(*bodied);
    const Ref<GameObject> carrier = world.Spawn("carrier", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(0, 20, 0));
        AddKinematicBody2D(go);
    });
    Ref<GameObject> riding = Child(carrier, "riding", {5, 0});
    riding->AddComponent<BoxCollider2D>();
    world.Step();

    EXPECT_NEAR(HitX(0), 4.5f, kEps);
    EXPECT_NEAR(HitX(10), 4.5f, kEps);
    EXPECT_NEAR(HitX(20), 4.5f, kEps);

    root->transform()->SetPosition(Vector3(10, 0, 0));
    EXPECT_NEAR(HitX(0), 14.5f, kEps);
    EXPECT_NEAR(HitX(10), 14.5f, kEps);

    carrier->transform()->SetPosition(Vector3(3, 20, 0));
    EXPECT_NEAR(HitX(20), 7.5f, kEps);
    riding->transform()->SetLocalPosition(Vector3(1, 0, 0));
    EXPECT_NEAR(HitX(20), 3.5f, kEps);

    // Reparenting moves what keeps its local pose; the bodied box now rides the carrier.
    bodied->transform()->SetParent(carrier->transform(), false);
    EXPECT_NEAR(HitX(10), -1.0f, kEps);
    bodied->transform()->SetLocalPosition(Vector3(0, -10, 0));
    EXPECT_NEAR(HitX(10), 2.5f, kEps);

    // A step writes bodies back and changes nothing the next query would see differently.
    world.Step();
    EXPECT_NEAR(HitX(0), 14.5f, kEps);
    EXPECT_NEAR(HitX(10), 2.5f, kEps);
    EXPECT_NEAR(HitX(20), 3.5f, kEps);
}

TEST_F(Physics2DTest, MovesReachTheQueryThroughTheTransformsEntry) {
    // Two colliders and a body on one transform share its entry: losing one keeps the others tracked.
    const Ref<GameObject> pair = world.Spawn("pair", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(5, 0, 0));
        go.AddComponent<BoxCollider2D>();
        go.AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        AddKinematicBody2D(go);
    });
    world.Step();
    EXPECT_NEAR(HitX(0), 4.5f, kEps);
    Object::DestroyImmediate(pair->GetComponent<BoxCollider2D>());
    pair->transform()->SetPosition(Vector3(7, 0, 0));
    EXPECT_NEAR(HitX(0), 6.75f, kEps);
    Object::DestroyImmediate(pair->GetComponent<Rigidbody2D>());
    pair->transform()->SetPosition(Vector3(8, 0, 0));
    EXPECT_NEAR(HitX(0), 7.75f, kEps);
    // Watched again after the last thing left.
    Object::DestroyImmediate(pair->GetComponent<CircleCollider2D>());
    EXPECT_NEAR(HitX(0), -1.0f, kEps);
    pair->AddComponent<BoxCollider2D>();
    pair->transform()->SetPosition(Vector3(9, 0, 0));
    EXPECT_NEAR(HitX(0), 8.5f, kEps);

    // A destroyed object's entry goes to the next newcomer; neither may see the other's moves.
    const Ref<GameObject> gone = Child(world.Spawn("parent"), "gone", {3, 10});
    gone->AddComponent<BoxCollider2D>();
    EXPECT_NEAR(HitX(10), 2.5f, kEps);
    Object::DestroyImmediate(gone->transform()->parent()->gameObject());
    const Ref<BoxCollider2D> newcomer = Box("newcomer", {4, 9.5f}, {5, 10.5f});
    EXPECT_NEAR(HitX(10), 4.0f, kEps);
    newcomer->transform()->SetPosition(Vector3(1.5f, 10, 0));
    EXPECT_NEAR(HitX(10), 1.0f, kEps);
    EXPECT_NEAR(HitX(0), 8.5f, kEps);

    // A transform replaced by a specialised one hands its colliders over.
    const Ref<BoxCollider2D> replaced = Box("replaced", {2, 19.5f}, {3, 20.5f});
    EXPECT_NEAR(HitX(20), 2.0f, kEps);
    const Ref<RectTransform> rect = replaced->gameObject()->AddComponent<RectTransform>();
    ASSERT_TRUE(rect != nullptr);
    rect->SetPosition(Vector3(6.5f, 20, 0));
    EXPECT_NEAR(HitX(20), 6.0f, kEps);
}

TEST_F(Physics2DTest, LayerChangeBetweenStepsReachesTheContactFilter) {
    Physics2D::IgnoreLayerCollision(8, 9);
    Ref<BoxCollider2D> floor = Box("floor", {-5, -1}, {5, 0});
    Ref<BoxCollider2D> crate = Box("crate", {-0.5f, 0.0f}, {0.5f, 1.0f}, 8);
    crate->gameObject()->AddComponent<Rigidbody2D>();
    world.Step(30);
    const float resting = crate->transform()->position().y;
    EXPECT_NEAR(resting, 0.5f, 0.05f);

    // Only the layer changes: nothing moves, yet the pair must be filtered from the next step on.
    floor->gameObject()->SetLayer(9);
    world.Step(30);
    EXPECT_LT(crate->transform()->position().y, -0.5f);

    Physics2D::IgnoreLayerCollision(8, 9, false);
}

TEST_F(Physics2DTest, ClosestRayAgreesWithTheFullCast) {
    Box("older", {0, 0}, {2, 2});
    Box("younger", {1, 1}, {3, 3});
    Box("trigger", {4, 0}, {5, 3}, 0, true);
    Box("top", {6, 0}, {7, 3}, 31);
    Box("behind", {24, 0}, {25, 3});
    Add<CircleCollider2D>("circle", {9, 1}, [](GameObject&, CircleCollider2D& c) { c.SetRadius(0.75f); });
    Add<BoxCollider2D>("slope", {12, 1}, [](GameObject& go, BoxCollider2D&) {
        go.transform()->SetEulerAngles(Vector3(0, 0, 30.0f));
    });
    Add<EdgeCollider2D>("edge", {15, 0}, [](GameObject&, EdgeCollider2D& e) {
        e.SetPoints({{0, 0}, {1, 3}, {2, 0}});
    });
    Add<BoxCollider2D>("moving", {17, 1}, [](GameObject& go, BoxCollider2D&) { AddKinematicBody2D(go); });
    // A U: one collider of several convex pieces.
    Add<PolygonCollider2D>("cup", {20, 0}, [](GameObject&, PolygonCollider2D& p) {
        p.SetPath(0, {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    });

    struct Row {
        const char* what;
        Vector2 origin;
        Vector2 direction;
        float distance;
        QueryFilter2D filter;
        const char* expected;  // nullptr: the miss record
        float hitDistance;
    };
    const Row rows[] = {
        {"inside two: the older wins", {1.5f, 1.5f}, {1, 0}, 5.0f, {}, "older", 0.0f},
        {"inside two, switch off: both skipped",
         {1.5f, 1.5f},
         {1, 0},
         5.0f,
         {true, false, {}},
         "trigger",
         2.5f},
        {"inside a piece of the cup", {20.5f, 2.5f}, {1, 0}, 10.0f, {}, "cup", 0.0f},
        {"inside the cup, switch off: all its pieces skipped",
         {20.5f, 2.5f},
         {1, 0},
         10.0f,
         {std::nullopt, false, {}},
         "behind",
         3.5f},
        {"triggers off", {3.5f, 1.0f}, {1, 0}, 10.0f, {false, std::nullopt, {}}, "top", 2.5f},
        {"unbounded", {-3.0f, 0.5f}, {1, 0}, Mathf::Infinity, {}, "older", 3.0f},
        {"zero length inside", {4.5f, 1.0f}, {1, 0}, 0.0f, {}, "trigger", 0.0f},
        {"zero length outside", {3.5f, 1.0f}, {1, 0}, 0.0f, {}, nullptr, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RaycastHit2D hit = Physics2D::Raycast(row.origin, row.direction, row.distance,
                                                    Physics2D::DefaultRaycastLayers, row.filter);
        if (row.expected == nullptr) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->name(), row.expected);
        EXPECT_NEAR(hit.distance, row.hitDistance, kEps);
    }

    // Random rays over the whole scene: the single-hit query must be the first of the full list.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-1.0f, 26.0f);
    std::uniform_real_distribution<float> y(-1.0f, 4.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
    std::uniform_real_distribution<float> reach(0.0f, 8.0f);
    const int masks[] = {Physics2D::DefaultRaycastLayers, Physics2D::AllLayers, 1 << 31};
    for (int i = 0; i < 600; ++i) {
        const Vector2 origin(x(rng), y(rng));
        const float a = angle(rng);
        const Vector2 direction(std::cos(a), std::sin(a));
        const float distance = reach(rng);
        const int mask = masks[i % 3];
        const QueryFilter2D filter{(i / 3) % 2 == 0, (i / 6) % 2 == 0, {}};
        SCOPED_TRACE(testing::Message() << "ray " << i << " from (" << origin.x << ", " << origin.y << ")");
        const RaycastHit2D single = Physics2D::Raycast(origin, direction, distance, mask, filter);
        const std::vector<RaycastHit2D> all =
            Physics2D::RaycastAll(origin, direction, distance, mask, filter);
        ASSERT_EQ(static_cast<bool>(single), !all.empty());
        if (all.empty()) continue;
        EXPECT_EQ(single.collider, all.front().collider);
        EXPECT_NEAR(single.distance, all.front().distance, 1e-6f);
        EXPECT_NEAR(single.fraction, all.front().fraction, 1e-6f);
        EXPECT_NEAR(single.point.x, all.front().point.x, 1e-6f);
        EXPECT_NEAR(single.point.y, all.front().point.y, 1e-6f);
        EXPECT_NEAR(single.normal.x, all.front().normal.x, 1e-6f);
        EXPECT_NEAR(single.normal.y, all.front().normal.y, 1e-6f);
    }
}

}  // namespace eng::test
