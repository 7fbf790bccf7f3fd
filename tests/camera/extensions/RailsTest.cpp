/*
 * Checks how camera targets are replaced by proxies that slide along a chain of rail nodes. The
 * fixture sets nodes, targets and mode while the rig is being spawned, so Awake finds them and
 * puts proxies into the rig's target list. The tests then move a real target, step the world and
 * compare the proxy's position, or count the records the rig holds for a transform. Turning the
 * rails off hands the rig back to the real targets, and turning them on brings the proxies back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Rails.h"
#include "engine/core/Object.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector2;
using eng::Vector3;

std::shared_ptr<CameraTarget> RailTarget(const Ref<Transform>& transform, Vector2 offset = Vector2::zero()) {
    auto target = std::make_shared<CameraTarget>();
    target->FollowedTransform = transform;
    target->Offset = offset;
    return target;
}

/// The rails on the rig's object, with the nodes and the targets they are given before they wake.
class RailsTest : public RigTest {
protected:
    // Assigned inside SpawnRig's callback because Awake builds the proxies from these lists. A
    // second call replaces `rig` and `rails`, so a test that spawns in a loop destroys the old
    // objects first.
    void SpawnRails(std::vector<Vector3> nodes, std::vector<std::shared_ptr<CameraTarget>> targets,
                    RailsFollowMode mode = RailsFollowMode::HorizontalAndVertical) {
        rig = SpawnRig([&](GameObject& go, Lensrig2D&) {
            rails = go.AddComponent<Rails>();
            rails->railNodes = std::move(nodes);
            rails->cameraTargets = std::move(targets);
            rails->followMode = mode;
        });
    }

    // Goes through the rail record, so it works while `target` is still a rail target. Once it is
    // removed GetRailTarget gives null; take the proxy beforehand if it is needed later.
    Ref<Transform> Proxy(const Ref<Transform>& target) const {
        return rails->ProxyOf(rails->GetRailTarget(target));
    }

    /// The rig's records following `transform`.
    std::vector<std::shared_ptr<CameraTarget>> RigRecords(const Ref<Transform>& transform) const {
        // Gathers duplicates instead of stopping at the first match, so a test can tell one record
        // from two. A record that is fading out still counts until its fade ends.
        std::vector<std::shared_ptr<CameraTarget>> records;
        for (const std::shared_ptr<CameraTarget>& record : rig->CameraTargets) {
            if (record->FollowedTransform.SameObject(transform)) records.push_back(record);
        }
        return records;
    }

    Ref<Lensrig2D> rig;
    Ref<Rails> rails;
};

TEST_F(RailsTest, ProxiesGoToTheNearestRailPoint) {
    const Ref<Transform> target = SpawnTarget({-5.0f, 3.0f, 0.0f});
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}}, {RailTarget(target)});
    const Ref<Transform> proxy = Proxy(target);
    ASSERT_NE(proxy, nullptr);
    // Placed in Awake already.
    ExpectNear(proxy->position(), {0.0f, 0.0f, 0.0f});
    struct Row {
        Vector3 target;
        Vector3 onRail;
    };
    // (11, 1) is 1 away from the second segment but about 1.41 from the end of the first, so it
    // lands on (10, 1). (5, 2) lies midway between two nodes, yet its projection (5, 0) is
    // unambiguous. The depth 4 of the last row is dropped.
    for (const Row row : {
             Row{{-5.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},     // before the first node
             Row{{9.0f, 1.0f, 0.0f}, {9.0f, 0.0f, 0.0f}},      // as far from both segments: the earlier one
             Row{{11.0f, 1.0f, 0.0f}, {10.0f, 1.0f, 0.0f}},    // nearer the second segment
             Row{{5.0f, 2.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},      // equally far from two nodes
             Row{{12.0f, 15.0f, 4.0f}, {10.0f, 10.0f, 0.0f}},  // past the last node
         }) {
        SCOPED_TRACE(row.target.x);
        target->SetPosition(row.target);
        world.Step();
        ExpectNear(proxy->position(), row.onRail);
    }
    // The rig follows the proxy, not the target.
    world.Step(200);
    EXPECT_NEAR(rig->LocalPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(rig->LocalPosition().y, 10.0f, 1e-3f);
}

TEST_F(RailsTest, HorizontalModeKeepsTheProxyOnAFlatRailAtTheTargetsHorizontal) {
    const Ref<Transform> target = SpawnTarget({3.0f, 7.0f, 0.0f});
    SpawnRails({{0.0f, 2.0f, 0.0f}, {10.0f, 2.0f, 0.0f}}, {RailTarget(target)}, RailsFollowMode::Horizontal);
    const Ref<Transform> proxy = Proxy(target);
    world.Step();
    ExpectNear(proxy->position(), {3.0f, 2.0f, 0.0f});
    // The rail lies at y = 2. Neither the rig's height (-40, then 25) nor the target's -9 may pull
    // the proxy off it.
    for (const float height : {-40.0f, 25.0f}) {
        rig->JumpToPosition({0.0f, height});
        target->SetPosition({6.0f, -9.0f, 0.0f});
        // Called directly instead of through a world step, so the proxy is placed while the rig is
        // still where the jump put it.
        rails->PreMove(0.02f);
        ExpectNear(proxy->position(), {6.0f, 2.0f, 0.0f});
    }
}

TEST_F(RailsTest, ShortRailsPlaceOnTheNodeOrLeaveTheProjectedPoint) {
    struct Row {
        const char* label;
        std::vector<Vector3> nodes;
        Vector3 onRail;
    };
    // One node offers no segment to project on, so the node itself is used. With no node, or a
    // rail 40000 units up, the target's own point stays, with its depth brought to 0: (7, 3, 5)
    // becomes (7, 3, 0).
    for (const Row& row :
         {Row{"one node", {{4.0f, -1.0f, 0.0f}}, {4.0f, -1.0f, 0.0f}}, Row{"no node", {}, {7.0f, 3.0f, 0.0f}},
          Row{"nothing within reach",
              {{0.0f, 40000.0f, 0.0f}, {1.0f, 40000.0f, 0.0f}},
              {7.0f, 3.0f, 0.0f}}}) {
        SCOPED_TRACE(row.label);
        const Ref<Transform> target = SpawnTarget({7.0f, 3.0f, 5.0f});
        SpawnRails(row.nodes, {RailTarget(target)});
        world.Step(3);
        ExpectNear(Proxy(target)->position(), row.onRail);
        eng::Object::Destroy(rig->gameObject());
        eng::Object::Destroy(target->gameObject());
        world.Step();
    }
}

TEST_F(RailsTest, OffsetsGoToTargetsGivenBeforeAwakeOnly) {
    const Ref<Transform> first = SpawnTarget({1.0f, 0.0f, 0.0f});
    const Ref<Transform> second = SpawnTarget({2.0f, 0.0f, 0.0f});
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}}, {RailTarget(first, {1.0f, 2.0f})});
    ASSERT_EQ(RigRecords(Proxy(first)).size(), 1u);
    ExpectNear(RigRecords(Proxy(first))[0]->Offset, {1.0f, 2.0f});
    EXPECT_TRUE(RigRecords(first).empty());

    // This offset stays on the rail record: the rig's record of the new proxy has zero, while
    // GetRailTarget still gives (3, 3).
    rails->AddRailTarget(second, 0.5f, 0.5f, {3.0f, 3.0f});
    rails->AddRailTarget(second);  // already a rail target
    EXPECT_EQ(rails->cameraTargets.size(), 2u);
    ASSERT_EQ(RigRecords(Proxy(second)).size(), 1u);
    ExpectNear(RigRecords(Proxy(second))[0]->Offset, Vector2::zero());
    ExpectNear(rails->GetRailTarget(second)->Offset, {3.0f, 3.0f});

    // A duration of 0 completes both switches within the calls, so the records can be read without
    // a step. The first proxy comes back without the (1, 2) it had after Awake.
    rails->DisableTargets(0.0f);
    rails->EnableTargets(0.0f);
    ASSERT_EQ(RigRecords(Proxy(first)).size(), 1u);
    ExpectNear(RigRecords(Proxy(first))[0]->Offset, Vector2::zero());
    EXPECT_TRUE(RigRecords(first).empty());
}

TEST_F(RailsTest, NoTargetsDisablesTheRailsUntilOneIsAdded) {
    // An empty list at Awake leaves the component disabled. AddRailTarget has to enable it again,
    // or the step below would not move the new proxy to (4, 0).
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}}, {});
    EXPECT_FALSE(rails->enabled());
    const Ref<Transform> target = SpawnTarget({4.0f, 3.0f, 0.0f});
    rails->AddRailTarget(target);
    EXPECT_TRUE(rails->enabled());
    world.Step();
    ExpectNear(Proxy(target)->position(), {4.0f, 0.0f, 0.0f});
}

TEST_F(RailsTest, DisablingTwiceDetachesOnceAndFadesTheProxiesOut) {
    const Ref<Transform> target = SpawnTarget({4.0f, 3.0f, 0.0f});
    auto railTarget = RailTarget(target, {0.5f, 0.0f});
    // Not 1, so the last check can tell that the real target returns with its own influence rather
    // than with full influence.
    railTarget->HorizontalInfluence = 0.75f;
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}}, {railTarget});
    world.Step();
    rails->DisableTargets(1.0f);
    // If this second call attached the real target again, the rig would hold two records for it.
    rails->DisableTargets(1.0f);
    EXPECT_FALSE(rails->RailsOn());
    ASSERT_EQ(RigRecords(target).size(), 1u);
    ExpectNear(RigRecords(target)[0]->Offset, {0.5f, 0.0f});
    // Halfway through the 1 s fade both records are in the rig, one falling and one rising. After
    // 0.6 s more, 1.1 s in total, the proxy's is gone.
    world.StepSeconds(0.5);
    ASSERT_EQ(RigRecords(Proxy(target)).size(), 1u);
    const float fading = RigRecords(Proxy(target))[0]->HorizontalInfluence;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    EXPECT_GT(RigRecords(target)[0]->HorizontalInfluence, 0.0f);
    world.StepSeconds(0.6);
    EXPECT_TRUE(RigRecords(Proxy(target)).empty());
    ASSERT_EQ(RigRecords(target).size(), 1u);
    EXPECT_NEAR(RigRecords(target)[0]->HorizontalInfluence, 0.75f, kTolerance);
    // The rig now follows the real target, off the rail.
    world.Step(200);
    EXPECT_NEAR(rig->LocalPosition().y, 3.0f, 1e-3f);
}

TEST_F(RailsTest, EnablingBringsBackTheProxiesOfTheRemainingRailTargetsOnly) {
    const Ref<Transform> first = SpawnTarget({1.0f, 1.0f, 0.0f});
    const Ref<Transform> second = SpawnTarget({2.0f, 2.0f, 0.0f});
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}}, {RailTarget(first), RailTarget(second)});
    const Ref<Transform> firstProxy = Proxy(first);
    const Ref<Transform> secondProxy = Proxy(second);
    rails->DisableTargets(0.0f);
    // Removed while the rails are off, so EnableTargets has to go by the current rail list, not by
    // the proxies attached earlier.
    rails->RemoveRailTarget(first);
    EXPECT_EQ(rails->GetRailTarget(first), nullptr);
    EXPECT_EQ(rails->cameraTargets.size(), 1u);
    rails->EnableTargets(0.0f);
    EXPECT_TRUE(rails->RailsOn());
    EXPECT_TRUE(RigRecords(first).empty());
    EXPECT_TRUE(RigRecords(second).empty());
    EXPECT_TRUE(RigRecords(firstProxy).empty());
    EXPECT_EQ(RigRecords(secondProxy).size(), 1u);
    // The removed target's proxy object stays.
    EXPECT_NE(firstProxy, nullptr);
    world.Step();
    ExpectNear(secondProxy->position(), {2.0f, 0.0f, 0.0f});
}

TEST_F(RailsTest, AProxyKeepsTheLastPositionOfADestroyedTarget) {
    const Ref<Transform> target = SpawnTarget({4.0f, 3.0f, 0.0f});
    SpawnRails({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}}, {RailTarget(target)});
    const Ref<Transform> proxy = Proxy(target);
    // One step brings the proxy to (6, 0), the projection of (6, -2). That point must hold after
    // the target is destroyed, and the rig must keep its record of the proxy.
    target->SetPosition({6.0f, -2.0f, 0.0f});
    world.Step();
    eng::Object::Destroy(target->gameObject());
    world.Step(10);
    ASSERT_NE(proxy, nullptr);
    ExpectNear(proxy->position(), {6.0f, 0.0f, 0.0f});
    EXPECT_EQ(RigRecords(proxy).size(), 1u);
}

}  // namespace
}  // namespace camera::test
