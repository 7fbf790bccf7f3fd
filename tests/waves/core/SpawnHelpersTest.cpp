/*
 * Checks the helpers around pooling and spawning on their own, without a running level. Cases with
 * plain strings and numbers are rows of a table, and the row's text is printed when it fails. The
 * tests that need objects spawn them in a TestWorld of their own, change names, flags or parents,
 * and read the result back through the helper. Where a helper destroys objects, the test steps a
 * frame before it counts again, since the removal shows up only then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PoolManagerListener.h"
#include "waves/core/PooledItemInfo.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/core/TransformHelpers.h"
#include "waves/core/VariableNumber.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::PoolManager;
using waves::SpawnUtility;
using waves::TransformHelpers;
namespace texts = waves::texts;

// The item name is the text before the marker. A marker at position 0 therefore leaves an empty
// name, and a name without the marker comes back whole, as "Crate [3]" does in spite of its
// number.
TEST(ItemNames, AreTheObjectNameCutAtTheInstanceMarker) {
    const std::string marker = texts::kInstanceMarker;
    struct Row {
        std::string objectName;
        std::string itemName;
    };
    const std::vector<Row> rows = {
        {waves::test::InstanceName("Crate", 3), "Crate"},
        {"Crate" + marker + "1" + marker + "2", "Crate"},  // the first marker counts
        {marker + "2", ""},
        {"Crate", "Crate"},
        {"Crate [3]", "Crate [3]"},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PoolManager::ItemNameFromObjectName(row.objectName), row.itemName) << row.objectName;
    }
}

TEST(PooledItemInfo, ComputesItsNameOnFirstReadAndKeepsIt) {
    TestWorld world;
    // The object's name starts with the marker, so the first computed name is empty. That gives a
    // component which has been read once and still has no name to keep.
    const Ref<GameObject> object = world.Spawn(std::string(texts::kInstanceMarker) + "2");
    const Ref<waves::PooledItemInfo> info = object->AddComponent<waves::PooledItemInfo>();
    EXPECT_EQ(info->ItemName(), "");
    object->SetName("Bat");
    EXPECT_EQ(info->ItemName(), "Bat") << "an empty name is computed again on each read";
    object->SetName("Rat");
    EXPECT_EQ(info->ItemName(), "Bat") << "a computed name stays";
    // The object is called "Rat" by now, so "Bat" can come only from the name kept in the
    // component. A missing object gives an empty name.
    EXPECT_EQ(PoolManager::ItemNameOfObject(object), "Bat");
    EXPECT_EQ(PoolManager::ItemNameOfObject({}), "");
}

TEST(SpawnUtilityMinDistance, CountsOnlyExistingActiveObjectsStrictlyCloser) {
    TestWorld world;
    const Ref<Transform> origin = world.Spawn("Origin")->transform();
    struct Row {
        const char* name;
        float otherX;  // NaN: no other object
        bool otherActive;
        float minDistance;
        bool outside;
    };
    // NaN compares unequal even to itself, so the loop has to test for it with std::isnan and not
    // with ==.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Row> rows = {
        {"empty list", none, true, 5.0f, true},
        {"active, exactly at the distance", 3.0f, true, 3.0f, true},
        {"inactive and closer", 1.0f, false, 3.0f, true},
        {"active and closer", 2.0f, true, 3.0f, false},
        {"negative distance acts as its absolute value", 2.0f, true, -3.0f, false},
        {"zero distance never", 0.0f, true, 0.0f, true},
    };
    for (const Row& row : rows) {
        // The list starts empty for each row, so the others which earlier rows left in the world
        // are not passed to the check.
        std::vector<Ref<Transform>> others;
        if (!std::isnan(row.otherX)) {
            const Ref<GameObject> other = world.Spawn("Other");
            other->transform()->SetPosition(Vector3(row.otherX, 0.0f, 0.0f));
            other->SetActive(row.otherActive);
            others.push_back(other->transform());
            // A far active one and a missing entry never change the answer.
            const Ref<GameObject> far = world.Spawn("Far");
            far->transform()->SetPosition(Vector3(50.0f, 0.0f, 0.0f));
            others.push_back(far->transform());
            others.push_back({});
        }
        EXPECT_EQ(SpawnUtility::IsOutsideMinDistance(origin, others, row.minDistance), row.outside)
            << row.name;
    }
}

TEST(SpawnUtilityHelpers, ClampPercentCapsAboveOnlyAndActiveStateHelpersReadTheOwnFlag) {
    // Only the upper bound is applied: 150 becomes 100, while -5 stays -5. Callers can still
    // receive a negative percent.
    for (const auto& [value, expected] : std::vector<std::pair<int, int>>{{150, 100}, {100, 100}, {-5, -5}}) {
        waves::VariableInt number{value};
        EXPECT_EQ(SpawnUtility::ClampPercent(number), expected) << value;
    }

    TestWorld world;
    waves::test::BuildTracker(world, {waves::test::IntVariable("Chance", 250)});
    waves::VariableInt fromVariable{0};
    // The literal is 0 and the variable holds 250, so a result of 100 shows that the variable was
    // read and then capped.
    fromVariable.variableSource = waves::VariableSource::FromWorldVariable;
    fromVariable.worldVariableName = "Chance";
    EXPECT_EQ(SpawnUtility::ClampPercent(fromVariable), 100);

    const Ref<GameObject> parent = world.Spawn("Parent");
    const Ref<GameObject> child = world.Spawn("Child");
    child->transform()->SetParent(parent->transform());
    // Only the parent is switched off. The child's own flag stays on, so the helpers call the
    // child active although its parent is not.
    SpawnUtility::SetActive(parent, false);
    EXPECT_TRUE(SpawnUtility::IsActive(child)) << "own flag, not the hierarchy";
    EXPECT_FALSE(SpawnUtility::IsInactive(child));
    EXPECT_TRUE(SpawnUtility::IsInactive(parent));
    // A missing object counts as inactive, so callers need no separate check for an empty
    // reference.
    EXPECT_TRUE(SpawnUtility::IsInactive({}));
}

TEST(SpawnUtilityPreviews, RemovesAtMostTwoHundredMarkedChildrenPerCall) {
    TestWorld world;
    const Ref<Transform> spawner = world.Spawn("Spawner")->transform();
    // Marked and plain children differ by the marker component as well as by name. Parents are
    // passed in so that a marked child can also be placed deeper than the spawner's direct
    // children.
    const auto addChild = [&](const Ref<Transform>& parent, bool marked) {
        const Ref<GameObject> child = world.Spawn(marked ? "Preview" : "Plain");
        if (marked) child->AddComponent<waves::SpawnerPreviewMarker>();
        child->transform()->SetParent(parent);
        return child->transform();
    };
    for (int i = 0; i < 250; ++i) addChild(spawner, true);
    const Ref<Transform> plain = addChild(spawner, false);
    const Ref<Transform> markedGrandchild = addChild(plain, true);

    // The first call takes 200 of the 250 marked children, which leaves 50 and the plain one, 51
    // in all. The second call takes those 50, so a spawner with more than 200 previews needs
    // several calls.
    SpawnUtility::DestroyPreviewChildren(spawner);
    EXPECT_EQ(spawner->childCount(), 251) << "removed at the end of the frame";
    world.Step();
    EXPECT_EQ(spawner->childCount(), 51);
    SpawnUtility::DestroyPreviewChildren(spawner);
    world.Step();
    EXPECT_EQ(spawner->childCount(), 1);
    EXPECT_EQ(spawner->GetChild(0), plain);
    // The grandchild carries the marker too, but it hangs under the plain child and not directly
    // under the spawner, so it is expected to survive both calls.
    EXPECT_NE(markedGrandchild, nullptr);
}

TEST(TransformHelpers, SetLayerReachesEveryDescendantAndFindChildTakesAPath) {
    TestWorld world;
    const Ref<GameObject> root = world.Spawn("root");
    const Ref<GameObject> a = world.Spawn("a");
    const Ref<GameObject> b = world.Spawn("b");
    const Ref<GameObject> c = world.Spawn("c");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(root->transform());
    // With b switched off before the call, the layer check also covers inactive descendants.
    b->SetActive(false);
    TransformHelpers::SetLayerRecursively(root->transform(), 9);
    for (const Ref<GameObject>& object : {root, a, b, c}) EXPECT_EQ(object->layer(), 9) << object->name();
    EXPECT_EQ(TransformHelpers::FindChild(root->transform(), "a/b"), b->transform());
    // A bare name is looked up among the direct children only. b sits one level deeper, so it
    // needs the path "a/b".
    EXPECT_EQ(TransformHelpers::FindChild(root->transform(), "b"), nullptr);
}

TEST(PoolManagerListenerLink, StaysUnlinkedWithoutAPoolManagerOnItsObject) {
    TestWorld world;
    const Ref<PoolManager> manager =
        world.Spawn("Pools", [](GameObject& go) { go.AddComponent<PoolManager>(); })
            ->GetComponent<PoolManager>();
    const Ref<GameObject> elsewhere = world.Spawn("Elsewhere");
    const Ref<waves::PoolManagerListener> listener = elsewhere->AddComponent<waves::PoolManagerListener>();
    // A pool manager does exist in this world, but on another object. The link looks at the
    // listener's own object, so both sides stay as they were.
    listener->LinkToManager();
    EXPECT_EQ(manager->listener, nullptr);
    EXPECT_EQ(listener->sourcePoolManagerName, "");

    const Ref<waves::PoolManagerListener> linked =
        manager->gameObject()->AddComponent<waves::PoolManagerListener>();
    // On the manager's own object the same call fills both sides: the manager's reference to the
    // listener and the listener's copy of the object name.
    linked->LinkToManager();
    EXPECT_EQ(manager->listener, linked);
    EXPECT_EQ(linked->sourcePoolManagerName, "Pools");
}

}  // namespace
