/*
 * Steps a small world and checks where a follower ends up relative to its target. The fixture
 * spawns both objects, each test changes the component's public fields, and the positions are
 * compared exactly. The target has to be spawned first, because the follower's set-up callback
 * copies that reference into the component.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "foundation/FollowTarget.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::FollowTarget;
using foundation::FollowUpdateMode;

// A follower at (0, 0, 5) and a target at (4, 2, 0).
class FollowTargetTest : public ::testing::Test {
protected:
    FollowTargetTest() {
        target = world.Spawn("Target", [](GameObject& go) { go.transform()->SetPosition(Vector3(4, 2, 0)); })
                     ->transform();
        follower = world
                       .Spawn("Follower",
                              [this](GameObject& go) {
                                  go.transform()->SetPosition(Vector3(0, 0, 5));
                                  auto follow = go.AddComponent<FollowTarget>();
                                  follow->target = target;
                                  follow->offset = Vector3(0, 1, 0);
                              })
                       ->GetComponent<FollowTarget>();
    }

    Vector3 Position() const { return follower->transform()->position(); }

    TestWorld world;
    Ref<eng::Transform> target;
    Ref<FollowTarget> follower;
};

TEST_F(FollowTargetTest, SnapsToTheTargetPlusOffsetInEveryUpdateMode) {
    for (FollowUpdateMode mode : {FollowUpdateMode::Update, FollowUpdateMode::LateUpdate}) {
        follower->interpolate = false;
        follower->updateMode = mode;
        // The target moves in each pass, so a mode that did nothing would leave the follower at
        // the old place: the passes expect (5, 3, 0), then (6, 3, 0).
        target->SetPosition(target->position() + Vector3(1, 0, 0));
        world.Step();
        EXPECT_EQ(Position(), target->position() + Vector3(0, 1, 0));
    }
}

TEST_F(FollowTargetTest, InterpolatesByDeltaTimeTimesSpeed) {
    // Interpolation and speed stay at their defaults here. On x this gives 4 * 0.15625 = 0.625,
    // and all three results are exact in binary, so EXPECT_EQ holds.
    world.Step();
    // 10/64 of the way from (0, 0, 5) to (4, 3, 0).
    EXPECT_EQ(Position(), Vector3(0.625f, 0.46875f, 4.21875f));
}

TEST_F(FollowTargetTest, AnAxisNotFollowedKeepsItsStartValue) {
    follower->interpolate = false;
    follower->followZ = false;
    world.Step();
    EXPECT_EQ(Position(), Vector3(4, 3, 5));
}

TEST_F(FollowTargetTest, StaysWithoutATargetOrWhileNotFollowing) {
    follower->following = false;
    world.Step();
    EXPECT_EQ(Position(), Vector3(0, 0, 5));
    follower->following = true;
    // Following is switched back on first, so only the missing target can hold the follower still.
    follower->target = nullptr;
    world.Step();
    EXPECT_EQ(Position(), Vector3(0, 0, 5));
}

}  // namespace
