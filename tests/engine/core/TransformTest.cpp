/*
 * Tests how transforms convert points, change parents, order and find children, and notify
 * components. Each test builds a small hierarchy through the fixture's Make and checks poses with
 * a float tolerance. The notification tests attach HierarchyListener, which writes to the shared
 * Trace log, so they clear that log after setup and then compare the whole sequence, order
 * included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Appends one "name.Event" entry per callback, so a test can check both which objects were told
// and in what order.
class HierarchyListener : public MonoBehaviour {
    ENG_COMPONENT(HierarchyListener, MonoBehaviour)
public:
    void OnTransformParentChanged() override { Trace().push_back(name() + ".ParentChanged"); }
    void OnTransformChildrenChanged() override { Trace().push_back(name() + ".ChildrenChanged"); }
    void OnDisable() override { Trace().push_back(name() + ".OnDisable"); }
    void OnEnable() override { Trace().push_back(name() + ".OnEnable"); }
};

class TransformTest : public CoreTest {
protected:
    // Trace outlives a single fixture object, so entries left by an earlier test are dropped
    // before each test body.
    TransformTest() { Trace().clear(); }
    Ref<Transform> Make(const std::string& name, Ref<Transform> parent = {}) {
        auto object = GameObject::Create(name);
        // Passing false keeps the local values of the new object instead of its world pose. An
        // unset parent leaves the object as a root.
        if (parent.IsSet()) object->transform()->SetParent(parent, false);
        return object->transform();
    }
};

TEST_F(TransformTest, PointsIncludeScaleWhileSelfTranslationIgnoresIt) {
    auto t = Make("A");
    t->SetPosition({1, 2, 0});
    t->SetRotation(Quaternion::Euler(0, 0, 90));
    t->SetLocalScale({2, 2, 2});
    // Scale applies first, then rotation, then position: (1,0,0) becomes (2,0,0), then (0,2,0),
    // then (1,4,0).
    ExpectNear(t->TransformPoint({1, 0, 0}), {1, 4, 0});
    ExpectNear(t->InverseTransformPoint({1, 4, 0}), {1, 0, 0});
    ExpectNear(t->TransformDirection({1, 0, 0}), {0, 1, 0});
    ExpectNear(t->TransformVector({1, 0, 0}), {0, 2, 0});
    // Self translation rotates the offset but ignores the scale of 2, so the position moves by
    // (0,1,0) from (1,2,0) to (1,3,0).
    t->Translate({1, 0, 0}, Space::Self);
    ExpectNear(t->position(), {1, 3, 0});
    t->Translate({1, 0, 0}, Space::World);
    ExpectNear(t->position(), {2, 3, 0});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    auto parent = Make("P");
    parent->SetPosition({5, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 0, 90));
    parent->SetLocalScale({2, 1, 1});

    auto child = Make("C");
    child->SetPosition({1, 2, 3});
    child->SetRotation(Quaternion::Euler(10, 20, 30));
    child->SetParent(parent, true);
    ExpectNear(child->position(), {1, 2, 3});
    // Rotations are compared by the angle between them because q and -q describe the same
    // rotation, which a component check would reject.
    EXPECT_LT(Quaternion::Angle(child->rotation(), Quaternion::Euler(10, 20, 30)), 1e-3f);
    // Keeping the world pose means solving for a new local position. The offset (-4,2,3) turned
    // back by 90 degrees is (2,4,3), and dividing by the scale (2,1,1) gives (1,4,3).
    ExpectNear(parent->TransformPoint(child->localPosition()), {1, 2, 3});

    auto other = Make("O");
    other->SetLocalPosition({1, 2, 3});
    other->SetParent(parent, false);
    ExpectNear(other->localPosition(), {1, 2, 3});
    // With the local values kept, the world position moves instead: (1,2,3) scales to (2,2,3),
    // turns to (-2,2,3) and lands at (3,2,3).
    ExpectNear(other->position(), parent->TransformPoint({1, 2, 3}));

    // Back to a root of the object's scene, keeping the world pose.
    const Vector3 world = other->position();
    other->SetParent(Ref<Transform>());
    EXPECT_EQ(other->parent(), nullptr);
    ExpectNear(other->localPosition(), world);
    const auto roots = other->gameObject()->scene().GetRootGameObjects();
    // A transform that becomes a root again goes to the end of the scene's root list.
    EXPECT_EQ(roots.back(), other->gameObject());
}

TEST_F(TransformTest, EulerAnglesReadBackInTheFullTurn) {
    auto t = Make("A");
    t->SetLocalEulerAngles({0, -90, 0});
    // Angles read back between 0 and 360, so -90 returns as 270 and 450 as 90. The looser
    // tolerance allows for rounding in the conversion to a rotation and back.
    ExpectNear(t->localEulerAngles(), {0, 270, 0}, 1e-3f);
    t->SetEulerAngles({0, 0, 450});
    ExpectNear(t->eulerAngles(), {0, 0, 90}, 1e-3f);
}

TEST_F(TransformTest, ParentingIntoItsOwnSubtreeIsRefused) {
    auto a = Make("A");
    auto b = Make("B", a);
    auto c = Make("C", b);
    // Two errors are expected, one for moving A under its grandchild C and one for moving it under
    // itself. Both calls must leave the hierarchy as it was.
    log.Expect(LogType::Error, "child of itself", 2);
    a->SetParent(c);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(a->childCount(), 1);
}

TEST_F(TransformTest, SiblingsAndFind) {
    auto root = Make("Root");
    auto first = Make("First", root);
    auto arm = Make("Arm", root);
    auto hand = Make("Hand", arm);
    hand->gameObject()->SetActive(false);
    // Moving Arm to index 0 shifts First to 1 rather than swapping or overwriting entries.
    arm->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), arm);
    EXPECT_EQ(first->GetSiblingIndex(), 1);
    first->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), first);
    EXPECT_THROW(root->GetChild(2), IndexOutOfRangeError);
    EXPECT_THROW(root->GetChild(-1), IndexOutOfRangeError);

    // Find follows a path of names from the direct children and also reaches inactive objects such
    // as Hand. A bare "Hand" gives null because deeper levels are not searched.
    EXPECT_EQ(root->Find("Arm/Hand"), hand);
    EXPECT_EQ(root->Find("Hand"), nullptr);
    EXPECT_EQ(root->Find("Arm/Nope"), nullptr);
    EXPECT_TRUE(hand->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(hand));
    EXPECT_EQ(hand->root(), root);

    root->DetachChildren();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(arm->parent(), nullptr);
}

TEST_F(TransformTest, ParentChangesNotifyTheMovedTreeAndBothParents) {
    auto oldParent = Make("Old");
    auto newParent = Make("New");
    auto moved = Make("Moved", oldParent);
    auto below = Make("Below", moved);
    for (auto t : {oldParent, newParent, moved, below}) t->gameObject()->AddComponent<HierarchyListener>();
    // Drops whatever adding the listeners recorded, so that only the move is compared.
    Trace().clear();
    moved->SetParent(newParent);
    // The moved subtree hears first, from the top down, followed by the old parent and then the
    // new one.
    EXPECT_EQ(Trace(), (Strings{"Moved.ParentChanged", "Below.ParentChanged", "Old.ChildrenChanged",
                                "New.ChildrenChanged"}));
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivates) {
    auto inactive = Make("Inactive");
    inactive->gameObject()->SetActive(false);
    auto moved = Make("Moved");
    moved->gameObject()->AddComponent<HierarchyListener>();
    Trace().clear();
    moved->SetParent(inactive);
    EXPECT_FALSE(moved->gameObject()->activeInHierarchy());
    moved->SetParent(Ref<Transform>());
    EXPECT_TRUE(moved->gameObject()->activeInHierarchy());
    // The first move records only OnDisable, since Moved is already inactive when parent changes
    // are announced. The second move enables it first, so ParentChanged follows OnEnable.
    EXPECT_EQ(Trace(), (Strings{"Moved.OnDisable", "Moved.OnEnable", "Moved.ParentChanged"}));
}

TEST_F(TransformTest, TheChangeCountRisesWithEveryChangeAboveOrHere) {
    auto parent = Make("P");
    auto child = Make("C", parent);
    // The count is read again before each step, so each change must raise it by itself. Only
    // growth is checked, not the size of the step.
    auto count = child->changeCount();
    parent->SetPosition({1, 0, 0});
    EXPECT_GT(child->changeCount(), count);
    count = child->changeCount();
    child->SetLocalScale({2, 2, 2});
    EXPECT_GT(child->changeCount(), count);
    count = child->changeCount();
    child->SetParent(Ref<Transform>());
    EXPECT_GT(child->changeCount(), count);
}

}  // namespace
}  // namespace eng::test
