/*
 * Exercises one-off operations on a spawned character: freezing, dying, respawning, disabling,
 * resetting and recalculating rays, and also the execution order and camera setup they depend on.
 * A test spawns a hero and usually steps the world once, so that the character has initialised
 * before it is touched. It then changes state directly and reads the result from the controller
 * probe, the components or the shared log. Recording parts append to that log in call order, so
 * comparing it whole checks both what ran and in which sequence. Clearing it just before the
 * operation drops the entries left by setup.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeInfo.h"
#include "foundation/movement/PathMovementElement.h"
#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using Conditions = CharacterStates::CharacterConditions;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;

class CharacterOperationsTest : public CharacterFixture {
protected:
    // GoogleTest builds a new fixture for every test, so the camera exists before any hero is
    // spawned. The character looks its camera up while it is being set up.
    CharacterOperationsTest() { AddMainCamera(); }
};

TEST_F(CharacterOperationsTest, FreezeHoldsTheCharacterStillEveryFrameUntilUnfrozen) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}});
    world.Step();
    const auto character = Get<Character>(hero);
    const auto controller = Get<ControllerProbe>(hero);
    // Without gravity the controller's own step keeps the speed the character leaves it.
    controller->DefaultParameters.Gravity = 0.0f;
    controller->SetForce({2.0f, 3.0f});

    character->Freeze();
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Frozen);
    EXPECT_FALSE(controller->GravityIsActive());
    EXPECT_EQ(controller->Speed(), Vector2::zero());

    // Both effects of Freeze are undone by hand here. The checks after the step can therefore pass
    // only if the character applies them again during the frame, not just once in Freeze.
    controller->GravityActive(true);
    controller->SetForce({2.0f, 3.0f});
    world.Step();
    EXPECT_FALSE(controller->GravityIsActive());
    EXPECT_EQ(controller->Speed(), Vector2::zero());

    character->UnFreeze();
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Normal);
    EXPECT_TRUE(controller->GravityIsActive());
    // This is the same force that was wiped out while frozen. It now survives a step, which shows
    // that the per-frame zeroing ended with UnFreeze.
    controller->SetForce({2.0f, 3.0f});
    world.Step();
    EXPECT_EQ(controller->Speed(), Vector2(2.0f, 3.0f));
}

TEST_F(CharacterOperationsTest, ADeadCharacterLosesItsHorizontalMotionEveryFrameButKeepsFalling) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}});
    world.Step();
    Get<Character>(hero)->ConditionState->ChangeState(Conditions::Dead);
    const auto controller = Get<ControllerProbe>(hero);
    controller->DefaultParameters.Gravity = 0.0f;  // the controller's step then keeps the speed as set
    // The force is set anew in both frames, so a character that stopped the motion only once, on
    // dying, would fail in the second. The 2 becomes 0 while the -3 passes through, and gravity
    // stays on, unlike in the frozen state.
    for (int frame = 0; frame < 2; ++frame) {
        controller->SetForce({2.0f, -3.0f});
        world.Step();
        EXPECT_EQ(controller->Speed(), Vector2(0.0f, -3.0f));
        EXPECT_TRUE(controller->GravityIsActive());
    }
}

TEST_F(CharacterOperationsTest, RespawnTurnsRevivesAndMovesInOrder) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}});
    world.Step();
    const auto character = Get<Character>(hero);
    const auto controller = Get<ControllerProbe>(hero);
    const auto collider = Get<eng::BoxCollider2D>(hero);
    const Ref<GameObject> point = world.Spawn("Checkpoint");
    point->transform()->SetPosition({7.0f, 2.0f, 0.0f});
    const Ref<GameObject> platform =
        world.Spawn("Platform", [](GameObject& go) { go.AddComponent<eng::BoxCollider2D>(); });
    // The next lines put the hero in the state that respawning has to undo: an ignored collider,
    // an empty platform mask, the Dead condition and a disabled collider.
    controller->SetIgnoreCollider(platform->GetComponent<eng::BoxCollider2D>());
    controller->PlatformMask = 0;
    character->ConditionState->ChangeState(Conditions::Dead);
    collider->SetEnabled(false);
    log.clear();

    character->RespawnAt(point->transform(), FacingDirections::Left);

    // The entries carry the state at the moment of the call. Collisions come back on when the
    // condition is already normal and the collider enabled, and the health reset reports 7,2, the
    // checkpoint's position, so the move comes before it. Revive is last, so its listeners meet a
    // character that is already in place.
    const Log expected = {"A.flip", "collisions on, normal, collider on", "ignore none",
                          "reset health at 7,2", "revive"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(character->IsFacingRight());
    EXPECT_EQ(controller->IgnoredCollider(), nullptr);
    // The mask was set to 0 above, so bits 8 and 9 (256 + 512 = 768) can only have come back
    // through the respawn.
    EXPECT_EQ(controller->PlatformMask, (1 << 8) | (1 << 9));
}

TEST_F(CharacterOperationsTest, RespawnDoesNothingOnAnInactiveCharacter) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}});
    world.Step();
    const auto character = Get<Character>(hero);
    character->ConditionState->ChangeState(Conditions::Dead);
    // The character is dead as well as inactive, so a respawn that went ahead would show up in the
    // log, in the facing direction and in the condition.
    hero->SetActive(false);
    log.clear();

    character->RespawnAt(world.Spawn("Checkpoint")->transform(), FacingDirections::Left);

    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(character->IsFacingRight());
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Dead);
}

TEST_F(CharacterOperationsTest, DisableSwitchesOffTheCharacterControllerAndCollider) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}});
    world.Step();
    Get<Character>(hero)->Disable();
    EXPECT_FALSE(Get<Character>(hero)->enabled());
    EXPECT_FALSE(Get<ControllerProbe>(hero)->enabled());
    EXPECT_FALSE(Get<eng::BoxCollider2D>(hero)->enabled());
    log.clear();
    // The ability itself was not disabled. Its passes are driven by the character, so a disabled
    // character leaves the log empty for the whole frame.
    world.Step();
    EXPECT_EQ(log, Log{});
}

TEST_F(CharacterOperationsTest, DeathAndReviveSwitchTheBrainAndTheDamageZone) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .brain = true});
    world.Step();
    const auto health = Get<RecordingHealth>(hero);

    // Invoking the event directly tests the subscription alone, with no damage or health value
    // involved.
    health->OnDeath.Invoke();
    EXPECT_FALSE(Get<FakeBrain>(hero)->enabled());
    EXPECT_FALSE(Get<FakeDamageOnTouch>(hero)->enabled());

    health->OnRevive.Invoke();
    EXPECT_TRUE(Get<FakeBrain>(hero)->enabled());
    EXPECT_TRUE(Get<FakeDamageOnTouch>(hero)->enabled());

    // A disabled character no longer listens to its health.
    Get<Character>(hero)->SetEnabled(false);
    // The brain was switched on by the revive above, so it stays on only if disabling the
    // character removed its death listener.
    health->OnDeath.Invoke();
    EXPECT_TRUE(Get<FakeBrain>(hero)->enabled());
}

TEST_F(CharacterOperationsTest, ResetClearsTheSpawnFlagAndResetsEveryEnabledAbility) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A", "B", "C"}});
    world.Step();
    Ability(hero, "B")->SetEnabled(false);
    log.clear();

    Get<Character>(hero)->Reset();

    // B is passed over because it is disabled, and the remaining abilities keep their order.
    EXPECT_EQ(log, (Log{"A.reset", "C.reset"}));
}

TEST_F(CharacterOperationsTest, RecalculateRaysFollowsAMovedCollider) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}});
    world.Step();
    hero->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    Get<Character>(hero)->RecalculateRays();
    // No step runs after the move, so the corner is right only if RecalculateRays reads the new
    // position itself: 5 - 0.5 = 4.5 across and 0 - 0.5 = -0.5 up.
    EXPECT_EQ(Get<ControllerProbe>(hero)->BoundsBottomLeftCorner(), eng::Vector3(4.5f, -0.5f, 0.0f));
}

TEST_F(CharacterOperationsTest, InputThenPathMoversThenCharacterThenController) {
    // A lower number runs earlier in the frame. The values are read from the registered types, so
    // the comparisons cover what the engine will use, and the last two checks tie them to the
    // named constants.
    const int character = eng::TypeInfo::Of<Character>().execOrder();
    const int controller = eng::TypeInfo::Of<TalonfieldController>().execOrder();
    // Path movers and moving platforms run at -50.
    constexpr int pathMovers = foundation::kPathMoverExecOrder;
    EXPECT_LT(kInputManagerExecOrder, pathMovers);
    EXPECT_LT(pathMovers, character);
    EXPECT_LT(character, controller);
    EXPECT_EQ(character, kCharacterExecOrder);
    EXPECT_EQ(controller, kControllerExecOrder);
}

// Without a main camera the character is still set up fully; only its camera is missing.
class CharacterWithoutCameraTest : public CharacterFixture {};

TEST_F(CharacterWithoutCameraTest, SetsUpEverythingButTheCamera) {
    // This fixture does not call AddMainCamera, so the hero initialises with no main camera in the
    // world.
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}, .animator = true, .brain = true});
    world.Step();
    const auto character = hero->GetComponent<Character>();

    EXPECT_EQ(character->SceneCamera(), nullptr);
    EXPECT_NE(character->_animator(), nullptr);
    EXPECT_EQ(character->_animatorParameters().size(), 10u);
    EXPECT_NE(character->CharacterState(), nullptr);
    // A full first frame, animator pass included, shows that the missing camera did not cut
    // initialisation short. The death event below shows the same for the health listeners.
    EXPECT_EQ(log, (Log{"A.early", "A.main", "A.late", "A.animator 0"}));
    hero->GetComponent<RecordingHealth>()->OnDeath.Invoke();
    EXPECT_FALSE(hero->GetComponent<FakeBrain>()->enabled());
}

TEST_F(CharacterOperationsTest, KeepsTheCameraControllerOfTheMainCamera) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}});
    world.Step();
    const Ref<eng::Camera> main = eng::Camera::main();
    // The pointer is dereferenced on the next line, so a missing camera has to end the test here.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Get<Character>(hero)->SceneCamera(), main->GetComponent<IPlatformerCamera>());
}

}  // namespace
}  // namespace character::test
