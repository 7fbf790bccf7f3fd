/*
 * Drives single AI actions through a real brain and checks what they ask of the character's
 * abilities, weapon and aim. The fixture builds an enemy with two states, an empty "Idle" and an
 * "Act" that lists the action under test, and runs one frame to start it. A test then enters or
 * leaves "Act", places a target, steps the world and reads what the recording abilities received.
 * The target must be set before the step that should react to it, since actions work only when the
 * brain runs its frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/Health.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/actions/AiActionMovement.h"
#include "combat/ai/actions/AiActionPatrol.h"
#include "combat/ai/actions/AiActionShoot.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "combat/weapons/WeaponAim.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using character::FacingDirections;
using ::testing::ElementsAre;

/// An AI at the origin facing right whose brain starts in "Idle" and can go to "Act", which lists A.
template <class A>
class ActionFixture : public AiFixture {
protected:
    // The extra callback goes first, so abilities it adds are on the object before the action; the
    // brain comes last because its state needs the action. The closing step makes the first state
    // current, before a test has set a target.
    void Build(const std::function<void(A&)>& configure = {}, bool gravity = false,
               const std::function<void(eng::GameObject&)>& extra = {}) {
        ai = SpawnAi(
            "Enemy", start,
            [&](eng::GameObject& go) {
                if (extra) extra(go);
                action = go.AddComponent<A>();
                if (configure) configure(*action);
                brain = go.AddComponent<AiBrain>();
                AiState idle;
                idle.StateName = "Idle";
                AiState act;
                act.StateName = "Act";
                act.Actions.Add(action);
                brain->States = {idle, act};
                // The brain starts in the first state of its list, so swapping makes it begin in
                // "Act" without a transition, and hence without the enter hooks.
                if (actFirst) std::swap(brain->States[0], brain->States[1]);
            },
            gravity);
        world.Step();
    }

    void Enter() { brain->TransitionToState("Act"); }
    void Leave() { brain->TransitionToState("Idle"); }
    // Each call spawns another box and leaves the earlier ones standing; the brain follows only
    // the one assigned to its Target.
    eng::Ref<eng::Transform> Target(eng::Vector3 at) {
        return SpawnBox("Target", at, {1.0f, 1.0f}, kTargetLayer)->transform();
    }

    eng::Vector3 start{0.0f, 0.0f, 0.0f};
    bool actFirst = false;
    eng::Ref<eng::GameObject> ai;
    eng::Ref<A> action;
    eng::Ref<AiBrain> brain;
};

class ShootAction : public ActionFixture<AiActionShoot> {
protected:
    // Puts the gun in the recorder's CurrentWeapon by hand after the enemy has started. The gun is
    // not a child of the enemy, so turning the character does not move its spawn position.
    void Arm() {
        Build({}, false, [](eng::GameObject& go) { go.AddComponent<RecordingHandleWeapon>(); });
        handle = Get<RecordingHandleWeapon>(ai);
        const auto weapon = world.Spawn("Gun", [](eng::GameObject& go) {
            go.transform()->SetPosition({0.5f, 0.25f, 0.0f});
            go.AddComponent<ProjectileWeapon>()->ProjectileSpawnOffset = eng::Vector3(0.5f, 0.0f, 0.0f);
            go.AddComponent<WeaponAim>();
        });
        handle->CurrentWeapon = Get<ProjectileWeapon>(weapon);
        aim = Get<WeaponAim>(weapon);
    }

    eng::Ref<RecordingHandleWeapon> handle;
    eng::Ref<WeaponAim> aim;
};

TEST_F(ShootAction, StartsOncePerEntryAndStopsAtEachExit) {
    Arm();
    for (int entry = 0; entry < 2; ++entry) {
        Enter();
        // Three frames per entry show that shooting starts on entry and is not repeated by the
        // frames that follow.
        world.Step(3);
        Leave();
    }
    EXPECT_THAT(handle->calls, ElementsAre("ShootStart", "ShootStop", "ShootStart", "ShootStop"));
}

TEST_F(ShootAction, FacesTheTargetAndTurnsRightWhenLevelWithIt) {
    Arm();
    Enter();
    brain->Target = Target({-3.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_FALSE(Get<character::Character>(ai)->IsFacingRight());
    // Same x as the enemy, so there is no side to turn to and the action picks right. The earlier
    // target on the left is needed, because an enemy already facing right would prove nothing.
    brain->Target = Target({0.0f, 2.0f, 0.0f});
    world.Step();
    EXPECT_TRUE(Get<character::Character>(ai)->IsFacingRight());
}

TEST_F(ShootAction, AimsFromTheSpawnPositionWhileInStateAndStraightAheadOtherwise) {
    Arm();
    action->AimAtTarget = true;
    // Turning is switched off so that the facing changes only when the test calls Face, which the
    // straight-ahead checks rely on.
    action->FaceTarget = false;
    Enter();
    brain->Target = Target({4.0f, 3.0f, 0.0f});
    world.Step(2);
    // The spawn position is the gun's position plus its offset: (1, 0.25).
    EXPECT_EQ(aim->CurrentAim(), eng::Vector3(3.0f, 2.75f, 0.0f));
    // Out of the state the target no longer counts: the aim falls back to one unit along the
    // facing, (1, 0) and then (-1, 0) after the turn.
    Leave();
    world.Step();
    EXPECT_EQ(aim->CurrentAim(), eng::Vector3(1.0f, 0.0f, 0.0f));
    Get<character::Character>(ai)->Face(FacingDirections::Left);
    world.Step();
    EXPECT_EQ(aim->CurrentAim(), eng::Vector3(-1.0f, 0.0f, 0.0f));
}

TEST_F(ShootAction, WithoutAimingTheStateSetsTheLastComputedAimOrZero) {
    Arm();
    Enter();
    brain->Target = Target({4.0f, 3.0f, 0.0f});
    world.Step();
    // AimAtTarget is left off, so no aim was ever computed and the target at (4, 3) has no effect.
    EXPECT_EQ(aim->CurrentAim(), eng::Vector3::zero());
}

struct MoveRow {
    float targetX;
    float expected;
};

class MoveTowards : public ActionFixture<AiActionMoveTowardsTarget>,
                    public ::testing::WithParamInterface<MoveRow> {};

// The enemy stands at x = 0, so targetX is the signed distance. At 0.5 it stops on either side; at
// exactly 1 it already walks, and at 6 the input is still 1, so the input gives a direction and
// does not grow with distance.
TEST_P(MoveTowards, StopsWithinTheMinimumDistanceAndOtherwiseWalksTowardsTheTarget) {
    actFirst = true;
    Build();
    brain->Target = Target({GetParam().targetX, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(Get<RecordingMovement>(ai)->Last(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, MoveTowards,
                         ::testing::Values(MoveRow{0.5f, 0.0f}, MoveRow{-0.5f, 0.0f}, MoveRow{1.0f, 1.0f},
                                           MoveRow{-1.0f, -1.0f}, MoveRow{6.0f, 1.0f}));

class FlyTowards : public ActionFixture<AiActionFlyTowardsTarget> {};

TEST_F(FlyTowards, EachAxisStopsOnItsOwnAndExitStopsBoth) {
    actFirst = true;
    Build({}, false, [](eng::GameObject& go) { go.AddComponent<RecordingFly>(); });
    const auto fly = Get<RecordingFly>(ai);
    // Three units to the left is far enough to fly, half a unit up is not, giving -1 and 0. The
    // second target swaps the roles: 0.25 across stops, 2 up gives 1.
    brain->Target = Target({-3.0f, 0.5f, 0.0f});
    world.Step();
    EXPECT_EQ(fly->horizontal, -1.0f);
    EXPECT_EQ(fly->vertical, 0.0f);
    brain->Target = Target({0.25f, 2.0f, 0.0f});
    world.Step();
    EXPECT_EQ(fly->horizontal, 0.0f);
    EXPECT_EQ(fly->vertical, 1.0f);
    // No step follows, so it is the exit itself that clears both inputs.
    Leave();
    EXPECT_EQ(fly->horizontal, 0.0f);
    EXPECT_EQ(fly->vertical, 0.0f);
}

TEST_F(FlyTowards, TheRealFlyAbilityCarriesTheCharacterTowardsTheTarget) {
    actFirst = true;
    Build({}, false,
          [](eng::GameObject& go) { go.AddComponent<character::CharacterFly>()->AlwaysFlying = true; });
    // Taken after Build's first frame and hides the fixture's member of the same name, so the
    // distance covers only the eight frames, an eighth of a second, that have a target.
    const eng::Vector3 start = ai->transform()->position();
    brain->Target = Target(start + eng::Vector3(-3.0f, 3.0f, 0.0f));
    world.Step(8);
    const eng::Vector3 moved = ai->transform()->position() - start;
    EXPECT_LT(moved.x, -0.5f);
    EXPECT_GT(moved.y, 0.5f);
    EXPECT_EQ(ai->GetComponent<character::Character>()->MovementState->CurrentState(),
              character::CharacterStates::MovementStates::Flying);
}

class JumpAction : public ActionFixture<AiActionJump> {};

TEST_F(JumpAction, PressesJumpOnTheFirstFramesOfEachEntry) {
    Build([](AiActionJump& jump) { jump.NumberOfJumps = 2; });
    const auto jump = Get<RecordingJump>(ai);
    Enter();
    // Entering does not press anything by itself; the first press falls in the next frame. With
    // two jumps the presses are in that frame and the one after, and the other two of the four
    // steps add none.
    const int first = eng::Time::frameCount() + 1;
    world.Step(4);
    EXPECT_THAT(jump->frames, ElementsAre(first, first + 1));
    Leave();
    Enter();
    world.Step(3);
    // Two presses from the first entry and two from the second: the count of jumps starts again on
    // entry.
    EXPECT_EQ(jump->frames.size(), 4u);
}

class ChangeWeaponAction : public ActionFixture<AiActionChangeWeapon> {};

TEST_F(ChangeWeaponAction, ChangesOncePerEntryNamedAfterTheWeaponsObject) {
    const auto rifle = world.Spawn("Rifle", [](eng::GameObject& go) { go.AddComponent<ProjectileWeapon>(); });
    Build([&](AiActionChangeWeapon& change) { change.TargetWeapon = Get<ProjectileWeapon>(rifle); }, false,
          [](eng::GameObject& go) { go.AddComponent<RecordingHandleWeapon>(); });
    Enter();
    // Three frames in the state yield one change; the second one comes only from entering again.
    // The first frame, spent in "Idle", adds none.
    world.Step(3);
    Leave();
    Enter();
    world.Step();
    EXPECT_THAT(Get<RecordingHandleWeapon>(ai)->calls,
                ElementsAre("ChangeWeapon(weapon, Rifle)", "ChangeWeapon(weapon, Rifle)"));
}

}  // namespace
}  // namespace combat::test
