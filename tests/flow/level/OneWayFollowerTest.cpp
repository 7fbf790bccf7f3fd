/*
 * Checks how a follower trails its target along one axis, for four directions, for no direction
 * and across a respawn. The fixture supplies a level with bounds and a target; the tests put the
 * target in place, spawn the follower, step the world and compare positions. The four directions
 * share one parameterised body, in which a sign and a choice of axis mirror the numbers. The edge
 * at 50 comes from the level's bounds, so the level is spawned before anything else.
 */
#include <gtest/gtest.h>

#include "character/EngineEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "flow/level/LevelManager.h"
#include "flow/level/OneWayFollower.h"
#include "foundation/EventManager.h"

namespace flowtest::level {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::FollowModes;
using flow::OneWayFollower;

// A level manager that only holds the bounds.
class BoundsOnlyLevel : public flow::LevelManager {
    ENG_COMPONENT(BoundsOnlyLevel, flow::LevelManager)
protected:
    // Goes straight to the singleton's Awake and leaves Start empty, so LevelManager's own Awake
    // and Start do not run and only the instance and its LevelBounds matter.
    void Awake() override { LevelManager::Singleton::Awake(); }
    void Start() override {}
};

// A target and a follower (distance 2, a 1 x 1 object, margin 3) in a level spanning -50..50 on both axes.
class OneWayFollowerTest : public ::testing::Test {
protected:
    OneWayFollowerTest() {
        world.Spawn("Level", [](GameObject& go) {
            go.AddComponent<BoundsOnlyLevel>()->LevelBounds =
                eng::Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(100.0f, 100.0f, 10.0f));
        });
        target = world.Spawn("Target", [](GameObject&) {})->transform();
    }

    // Spawns at z 4 so that a later z of 0 must come from the target. With distance 2 and half of
    // the 1-wide object, the follower's centre trails the target by 2 + 0.5 = 2.5.
    Ref<OneWayFollower> SpawnFollower(FollowModes mode) {
        return world
            .Spawn("Follower",
                   [&](GameObject& go) {
                       go.transform()->SetPosition({0.0f, 0.0f, 4.0f});
                       const auto follower = go.AddComponent<OneWayFollower>();
                       follower->Distance = 2.0f;
                       follower->Target = target;
                       follower->FollowMode = mode;
                       follower->ObjectWidth = 1.0f;
                       follower->ObjectHeight = 1.0f;
                       follower->BoundsMargin = 3.0f;
                   })
            ->GetComponent<OneWayFollower>();
    }

    // Maps along to the axis the mode moves on and across to the other, then runs one step so the
    // follower reacts before the caller checks. A mode other than FromLeft and FromRight counts as
    // vertical.
    void TargetAt(float along, FollowModes mode, float across = 1.0f) {
        const bool horizontal = mode == FollowModes::FromLeft || mode == FollowModes::FromRight;
        target->SetPosition(horizontal ? Vector3(along, across, 0.0f) : Vector3(across, along, 0.0f));
        world.Step();
    }

    eng::test::TestWorld world;
    Ref<eng::Transform> target;
};

struct FollowRow {
    const char* name;
    FollowModes mode;
    float sign;  // +1 when the follower's coordinate may only grow
};

class OneWayFollowerModes : public OneWayFollowerTest, public ::testing::WithParamInterface<FollowRow> {};

// The FromLeft case mirrored: behind at 10 → 7.5, ahead to 14 → 11.5, back to 12 → stays, and never closer
// than the margin to the edge it moves towards.
TEST_P(OneWayFollowerModes, StaysBehindTheTargetMovesOnlyForwardAndStopsShortOfTheEdge) {
    const FollowRow& row = GetParam();
    // Positions on the moving axis are multiplied by s, so FromRight with -1 expects -7.5 where
    // FromLeft expects 7.5.
    const float s = row.sign;
    const bool horizontal = row.mode == FollowModes::FromLeft || row.mode == FollowModes::FromRight;
    const auto along = [&](const Ref<OneWayFollower>& f) {
        const Vector3 p = f->transform()->position();
        return horizontal ? p.x : p.y;
    };
    const auto across = [&](const Ref<OneWayFollower>& f) {
        const Vector3 p = f->transform()->position();
        return horizontal ? p.y : p.x;
    };

    // The target is placed before the follower spawns, so the first step already sees it at 10.
    target->SetPosition(horizontal ? Vector3(10.0f * s, 1.0f, 0.0f) : Vector3(1.0f, 10.0f * s, 0.0f));
    const Ref<OneWayFollower> follower = SpawnFollower(row.mode);
    world.Step();
    EXPECT_FLOAT_EQ(along(follower), 7.5f * s);
    EXPECT_FLOAT_EQ(across(follower), 1.0f);
    EXPECT_EQ(follower->transform()->position().z, 0.0f);

    TargetAt(14.0f * s, row.mode, 2.0f);
    EXPECT_FLOAT_EQ(along(follower), 11.5f * s);
    EXPECT_FLOAT_EQ(across(follower), 2.0f) << "the other axis follows the target freely";

    // A target at 12 would call for 12 - 2.5 = 9.5, which lies behind 11.5, so the follower keeps
    // its place.
    TargetAt(12.0f * s, row.mode);
    EXPECT_FLOAT_EQ(along(follower), 11.5f * s);

    // The edge is at 50: 46.5 keeps a 3.5 margin, 48.5 would be closer than 3 and is refused, as is 60.
    TargetAt(49.0f * s, row.mode);
    EXPECT_FLOAT_EQ(along(follower), 46.5f * s);
    TargetAt(51.0f * s, row.mode);
    EXPECT_FLOAT_EQ(along(follower), 46.5f * s);
    TargetAt(62.5f * s, row.mode);
    EXPECT_FLOAT_EQ(along(follower), 46.5f * s);
}

INSTANTIATE_TEST_SUITE_P(Modes, OneWayFollowerModes,
                         ::testing::Values(FollowRow{"FromLeft", FollowModes::FromLeft, 1.0f},
                                           FollowRow{"FromRight", FollowModes::FromRight, -1.0f},
                                           FollowRow{"FromTop", FollowModes::FromTop, -1.0f},
                                           FollowRow{"FromBottom", FollowModes::FromBottom, 1.0f}),
                         [](const ::testing::TestParamInfo<FollowRow>& info) {
                             // Becomes part of the test's name, so it must be unique and hold only
                             // characters googletest accepts.
                             return std::string(info.param.name);
                         });

TEST_F(OneWayFollowerTest, ARespawnPlacesItBehindTheTargetAgainEvenBackwards) {
    target->SetPosition({30.0f, 0.0f, 0.0f});
    const Ref<OneWayFollower> follower = SpawnFollower(FollowModes::FromLeft);
    world.Step();
    ASSERT_FLOAT_EQ(follower->transform()->position().x, 27.5f);

    target->SetPosition({5.0f, 0.0f, 0.0f});
    // The event is handled inside TriggerEvent, so 5 - 2.5 = 2.5 holds before any step. The step
    // after it shows that the ordinary update keeps that place instead of returning to 27.5.
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::Respawn));
    EXPECT_FLOAT_EQ(follower->transform()->position().x, 2.5f);
    world.Step();
    EXPECT_FLOAT_EQ(follower->transform()->position().x, 2.5f);

    // Disabled, it no longer listens.
    follower->SetEnabled(false);
    // A listening follower would jump to -10 - 2.5 = -12.5.
    target->SetPosition({-10.0f, 0.0f, 0.0f});
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::Respawn));
    EXPECT_FLOAT_EQ(follower->transform()->position().x, 2.5f);
}

TEST_F(OneWayFollowerTest, WithoutAModeItFollowsTheTargetExactly) {
    target->SetPosition({3.0f, 4.0f, 0.0f});
    const Ref<OneWayFollower> follower = SpawnFollower(FollowModes::None);
    world.Step();
    EXPECT_EQ(follower->transform()->position(), Vector3(3.0f, 4.0f, 0.0f));
    // FromLeft only tells the helper to use x as the along axis; the follower stays in None, so it
    // moves backwards and without the 2.5 offset.
    TargetAt(-6.0f, FollowModes::FromLeft, -2.0f);
    EXPECT_EQ(follower->transform()->position(), Vector3(-6.0f, -2.0f, 0.0f));
}

}  // namespace
}  // namespace flowtest::level
