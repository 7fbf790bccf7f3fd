// What the game layer and the foundation rely on of the character, its abilities and its controller:
// fixed enumeration values, the event records, and the operations the game layer overrides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/SWCharacterEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/abilities/AbilitySounds.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterGlide.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterRun.h"
#include "character/abilities/CharacterWallclinging.h"
#include "character/abilities/CharacterWalljump.h"
#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "engine/math/Color32.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using Conditions = CharacterStates::CharacterConditions;
using Movements = CharacterStates::MovementStates;
using eng::GameObject;
using eng::Ref;

// Pins each listed enumerator to its number, so inserting or reordering one fails here: a new
// state between Idle and Walking would turn Walking from 2 into 3. An enumerator appended at the
// end goes unnoticed until it is added to the table.
TEST(CharacterContract, EnumerationValuesAreFixed) {
    const std::vector<std::pair<Movements, int>> movements = {
        {Movements::Null, 0},
        {Movements::Idle, 1},
        {Movements::Walking, 2},
        {Movements::Falling, 3},
        {Movements::Running, 4},
        {Movements::Crouching, 5},
        {Movements::Crawling, 6},
        {Movements::Dashing, 7},
        {Movements::LookingUp, 8},
        {Movements::WallClinging, 9},
        {Movements::Jetpacking, 10},
        {Movements::Diving, 11},
        {Movements::Gripping, 12},
        {Movements::Dangling, 13},
        {Movements::Jumping, 14},
        {Movements::Pushing, 15},
        {Movements::DoubleJumping, 16},
        {Movements::WallJumping, 17},
        {Movements::LadderClimbing, 18},
        {Movements::SwimmingIdle, 19},
        {Movements::Gliding, 20},
        {Movements::Flying, 21},
        {Movements::FollowingPath, 22},
    };
    for (const auto& [value, number] : movements) EXPECT_EQ(static_cast<int>(value), number);

    const std::vector<std::pair<Conditions, int>> conditions = {
        {Conditions::Normal, 0}, {Conditions::ControlledMovement, 1},
        {Conditions::Frozen, 2}, {Conditions::Paused, 3},
        {Conditions::Dead, 4},
    };
    for (const auto& [value, number] : conditions) EXPECT_EQ(static_cast<int>(value), number);

    EXPECT_EQ(static_cast<int>(CharacterTypes::Player), 0);
    EXPECT_EQ(static_cast<int>(CharacterTypes::AI), 1);
    EXPECT_EQ(static_cast<int>(FacingDirections::Left), 0);
    EXPECT_EQ(static_cast<int>(FacingDirections::Right), 1);
    // The two direction enumerations don't line up, because Default takes 0 here. Casting
    // FacingDirections::Left (0) would give Default, and Right (1) would give Left, so values must
    // be mapped by name.
    EXPECT_EQ(static_cast<int>(SpawnFacingDirections::Default), 0);
    EXPECT_EQ(static_cast<int>(SpawnFacingDirections::Left), 1);
    EXPECT_EQ(static_cast<int>(SpawnFacingDirections::Right), 2);
    EXPECT_EQ(static_cast<int>(DetachmentMethods::Layer), 0);
    EXPECT_EQ(static_cast<int>(DetachmentMethods::Object), 1);
    EXPECT_EQ(SWCharacterEvent::ButtonActivation, 0);
    EXPECT_EQ(SWCharacterEvent::Jump, 1);
    // A new machine starts in the zero values.
    const foundation::StateMachine<Movements> machine(nullptr, false);
    EXPECT_EQ(machine.CurrentState(), Movements::Null);
}

// One object subscribes to two event types through two bases, and the parameter type picks the
// overload. Each handler stores its record first and then spoils its own parameter, so a record
// passed by reference would show up as a changed value at the raiser.
class RecordListener : public foundation::IEventListener<SWCharacterEvent>,
                       public foundation::IEventListener<SWDamageTakenEvent> {
public:
    std::vector<SWCharacterEvent> characterEvents;
    std::vector<SWDamageTakenEvent> damageEvents;
    void OnEvent(SWCharacterEvent record) override {
        characterEvents.push_back(record);
        record.EventType = 99;  // a copy: the raiser's record stays as it was
    }
    void OnEvent(SWDamageTakenEvent record) override {
        damageEvents.push_back(record);
        record.DamageCaused = -1.0f;
    }
};

class CharacterContractTest : public CharacterFixture {
protected:
    CharacterContractTest() { AddMainCamera(); }
};

TEST_F(CharacterContractTest, EventRecordsCarryTheirFieldsInOrderAndArriveByValue) {
    const Ref<GameObject> hero = SpawnCharacter();
    const Ref<GameObject> spikes = world.Spawn("Spikes");
    const auto character = Get<Character>(hero);
    RecordListener listener;
    foundation::EventManager::AddListener<SWCharacterEvent>(listener);
    foundation::EventManager::AddListener<SWDamageTakenEvent>(listener);

    const SWCharacterEvent jump(character, SWCharacterEvent::Jump);
    foundation::EventManager::TriggerEvent(jump);
    // The three numbers differ and agree with each other (10 - 3 = 7), so two swapped constructor
    // arguments would show in the checks below.
    const SWDamageTakenEvent hit(character, spikes, 7.0f, 3.0f, 10.0f);
    foundation::EventManager::TriggerEvent(hit);

    ASSERT_EQ(listener.characterEvents.size(), 1u);
    EXPECT_EQ(listener.characterEvents[0].TargetCharacter, character);
    EXPECT_EQ(listener.characterEvents[0].EventType, 1);
    EXPECT_EQ(jump.EventType, 1);
    ASSERT_EQ(listener.damageEvents.size(), 1u);
    const SWDamageTakenEvent& got = listener.damageEvents[0];
    EXPECT_EQ(got.AffectedCharacter, character);
    EXPECT_EQ(got.Instigator, spikes);
    EXPECT_EQ(got.CurrentHealth, 7.0f);
    EXPECT_EQ(got.DamageCaused, 3.0f);
    EXPECT_EQ(got.PreviousHealth, 10.0f);
    EXPECT_EQ(hit.DamageCaused, 3.0f);
    // The event manager is reached through static calls and outlives this test, while the listener
    // is a local variable. Both registrations have to go before it does, one for each event type.
    foundation::EventManager::RemoveListener<SWCharacterEvent>(listener);
    foundation::EventManager::RemoveListener<SWDamageTakenEvent>(listener);
}

// The game layer's variants: each logs the overridden step and then runs the base.
class GameCharacter : public Character {
    ENG_COMPONENT(GameCharacter, Character)
public:
    // Not owned, and used without a null check, so the spawn callback has to set it before Reset
    // can run.
    Log* log = nullptr;
    // Writing before the base call puts "game reset" ahead of the "A.reset" that the base causes
    // in the ability.
    void Reset() override {
        log->push_back("game reset");
        Character::Reset();
    }
};

// Unlike the other variants, these four replace the sound steps completely: nothing is passed on
// to the base. Write puts the label in front, which gives entries such as "A.game stop used sfx".
class GameAbility : public RecordingAbility {
    ENG_COMPONENT(GameAbility, RecordingAbility)
public:
    void PlayAbilityStartSfx() override { Write("game start sfx"); }
    void PlayAbilityUsedSfx() override { Write("game used sfx"); }
    void StopAbilityUsedSfx() override { Write("game stop used sfx"); }
    void PlayAbilityStopSfx() override { Write("game stop sfx"); }
};

// Uses the log pointer inherited from ControllerProbe. Each override still forwards to the probe,
// so the controller really changes its force and gravity while the calls are recorded.
class GameController : public ControllerProbe {
    ENG_COMPONENT(GameController, ControllerProbe)
public:
    void SetForce(eng::Vector2 force) override {
        log->push_back("game SetForce");
        ControllerProbe::SetForce(force);
    }
    void SetHorizontalForce(float x) override {
        log->push_back("game SetHorizontalForce");
        ControllerProbe::SetHorizontalForce(x);
    }
    void GravityActive(bool state) override {
        log->push_back(state ? "game gravity on" : "game gravity off");
        ControllerProbe::GravityActive(state);
    }
};

TEST_F(CharacterContractTest, TheBaseClassesCallWhatTheGameLayerOverrides) {
    const Ref<GameObject> hero = world.Spawn("Hero", [this](GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>();
        go.AddComponent<GameController>()->log = &log;
        go.AddComponent<RecordingHealth>()->log = &log;
        const auto character = go.AddComponent<GameCharacter>();
        character->log = &log;
        character->DirectionOnSpawn = SpawnFacingDirections::Left;
        const auto ability = go.AddComponent<GameAbility>();
        ability->label = "A";
        ability->log = &log;
    });
    world.Step();
    const Ref<Character> character = hero->GetComponent<Character>();
    // Drops whatever spawning and the first step wrote, so the comparison covers just the calls
    // made below.
    log.clear();

    // Death notifications reach the ability's stop step; a frozen or dead character drives the
    // controller through its force and gravity operations.
    hero->GetComponent<Health>()->OnDeath.Invoke();
    character->Freeze();
    // Sets the condition directly, without a kill, and then calls the status handler by hand.
    // Stepping the world instead could mix other per-frame calls into the log.
    character->ConditionState->ChangeState(Conditions::Dead);
    character->HandleCharacterStatus();
    character->UnFreeze();
    character->Reset();

    // The death event gives the first entry. Freezing turns gravity off and then sets the force,
    // the dead status sets the horizontal force, unfreezing turns gravity on, and the reset
    // reaches the character before its ability. The comparison is exact, so an extra, missing or
    // reordered call fails.
    const Log expected = {
        "A.game stop used sfx", "game gravity off", "game SetForce", "game SetHorizontalForce",
        "game gravity on",      "game reset",       "A.reset"};
    EXPECT_EQ(log, expected);

    // Reset cleared the spawn flag: the next revive faces the spawn direction again.
    character->Face(FacingDirections::Right);
    hero->GetComponent<Health>()->OnRevive.Invoke();
    EXPECT_FALSE(character->IsFacingRight());
}

// The game layer's health: it replaces the damage, the kill and the hit sound.
class GameHealth : public Health {
    ENG_COMPONENT(GameHealth, Health)
public:
    Log* log = nullptr;
    void Damage(int damage, Ref<GameObject> instigator, float flickerDuration,
                float invincibilityDuration) override {
        log->push_back("game damage");
        Health::Damage(damage, instigator, flickerDuration, invincibilityDuration);
    }
    void Kill() override {
        log->push_back("game kill");
        Health::Kill();
    }
    // Has no base call, so a hit is logged but plays nothing. Damage and Kill above do run the
    // base, and the health values stay real.
    void PlayHitSfx() override { log->push_back("game hit sfx"); }
    // Opens the protected colour to the test.
    eng::Color FlickerColor() const { return _flickerColor; }
};

TEST_F(CharacterContractTest, HealthDefaultsAndTheOperationsTheGameLayerReplaces) {
    const Ref<GameObject> crate =
        world.Spawn("Crate", [this](GameObject& go) { go.AddComponent<GameHealth>()->log = &log; });
    const Ref<GameHealth> health = crate->GetComponent<GameHealth>();
    // The defaults are read through a const reference before any damage is dealt, because
    // CurrentHealth moves as soon as the calls below begin.
    const GameHealth& defaults = *health;
    EXPECT_EQ(defaults.CurrentHealth, 10) << "enabling gives the initial health";
    EXPECT_FALSE(defaults.Invulnerable);
    EXPECT_EQ(defaults.InitialHealth, 10);
    EXPECT_EQ(defaults.MaximumHealth, 10);
    EXPECT_TRUE(defaults.FlickerSpriteOnHit);
    EXPECT_TRUE(defaults.DestroyOnDeath);
    EXPECT_EQ(defaults.DelayBeforeDestruction, 0.0f);
    EXPECT_TRUE(defaults.CollisionsOffOnDeath);
    EXPECT_EQ(defaults.DeathForce, eng::Vector2(0.0f, 10.0f));
    EXPECT_EQ(defaults.PointsWhenDestroyed, 0);
    EXPECT_FALSE(defaults.VibrateOnDeath);
    // Compared as Color32, in whole 8-bit channels, because a channel such as 20/255 has no exact
    // float value.
    EXPECT_EQ(eng::Color32(defaults.FlickerColor()), eng::Color32(255, 20, 20, 255));
    world.Step();

    // What damage zones and the level manager call, through the base class.
    Health& base = *health;
    // No instigator is given, and the zero invincibility time lets the later hit count as well.
    // Health goes from 10 to 7, and healing by 100 is cut off at 10 instead of reaching 107.
    base.Damage(3, nullptr, 0.0f, 0.0f);
    base.GetHealth(100, nullptr);
    EXPECT_EQ(base.CurrentHealth, 10) << "healing stops at the maximum";
    // 15 exceeds the 10 health left, so the base Damage calls Kill itself, and that call lands in
    // the override. The hit sound comes before the kill.
    base.Damage(15, nullptr, 0.0f, 0.0f);
    base.Kill();
    // Healing leaves no entry. The two kills at the end are the one caused by the fatal hit and
    // the direct call, which is logged even though the health is already used up.
    const Log expected = {"game damage",  "game hit sfx", "game damage",
                          "game hit sfx", "game kill",    "game kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(CharacterContractTest, IsFacingRightReadsTheFacingFlag) {
    const Ref<GameObject> hero = SpawnCharacter();
    const auto character = Get<Character>(hero);
    EXPECT_TRUE(character->IsFacingRight());
    // Changes the flag directly, without Face, to show that the getter follows the flag alone.
    character->SetIsFacingRight(false);
    EXPECT_FALSE(character->IsFacingRight());
}

// The game layer's movement abilities: run and jetpack starts and stops, the gravity ability's refill
// of its gravity points, and the wall abilities its variants are built on.
class GameRun : public CharacterRun {
    ENG_COMPONENT(GameRun, CharacterRun)
public:
    Log* log = nullptr;
    void RunStart() override {
        log->push_back("game run start");
        CharacterRun::RunStart();
    }
    void RunStop() override {
        log->push_back("game run stop");
        CharacterRun::RunStop();
    }
};

class GameJetpack : public CharacterJetpack {
    ENG_COMPONENT(GameJetpack, CharacterJetpack)
public:
    Log* log = nullptr;
    void JetpackStart() override {
        log->push_back("game jetpack start");
        CharacterJetpack::JetpackStart();
    }
    void JetpackStop() override {
        log->push_back("game jetpack stop");
        CharacterJetpack::JetpackStop();
    }
};

class GameGravity : public CharacterGravity {
    ENG_COMPONENT(GameGravity, CharacterGravity)
public:
    Log* log = nullptr;
    void UpdateGravityPointsList() override {
        // The entry also records whether the ability was already initialised at the time of the
        // call, so a refill that comes too early gets a different text and fails the comparison.
        log->push_back(AbilityInitialized() ? "game refill, initialised" : "game refill");
        CharacterGravity::UpdateGravityPointsList();
    }
};

class GameWalljump : public CharacterWalljump {
    ENG_COMPONENT(GameWalljump, CharacterWalljump)
public:
    // Makes visible whether the base found a jump ability on the same object.
    bool HasJump() const { return _characterJump != nullptr; }
};

TEST_F(CharacterContractTest, TheMovementAbilitiesCallWhatTheGameLayerOverrides) {
    const Ref<GameObject> input =
        world.Spawn("Input", [](GameObject& go) { go.AddComponent<FakeInputManager>(); });
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {},
                                                 .type = CharacterTypes::Player,
                                                 .playerId = "Player1",
                                                 .configure = [this](Character& character) {
                                                     GameObject& go = *character.gameObject();
                                                     // HasJump further down depends on this component;
                                                     // the wall jump ability would otherwise have no jump
                                                     // to find.
                                                     go.AddComponent<CharacterJump>();
                                                     go.AddComponent<GameRun>()->log = &log;
                                                     go.AddComponent<GameJetpack>()->log = &log;
                                                     go.AddComponent<GameGravity>()->log = &log;
                                                     go.AddComponent<CharacterWallclinging>();
                                                     go.AddComponent<GameWalljump>();
                                                 }});
    world.Step();
    // Exactly one refill by the end of the first step, and it ran after initialisation. The log
    // isn't cleared afterwards, so this entry stays at the front of the later comparison.
    EXPECT_EQ(log, (Log{"game refill, initialised"}));

    const auto manager = Get<FakeInputManager>(input);
    // Both buttons go down in one step and up in the next, so each ability starts and stops once.
    // Within a step the run comes before the jetpack, the order in which the two were added.
    manager->runButton = manager->jetpackButton = ButtonStates::ButtonDown;
    world.Step();
    manager->runButton = manager->jetpackButton = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_EQ(log, (Log{"game refill, initialised", "game run start", "game jetpack start", "game run stop",
                        "game jetpack stop"}));

    const auto clinging = Get<CharacterWallclinging>(hero);
    EXPECT_EQ(clinging->WallClingingSlowFactor, 0.6f);
    EXPECT_EQ(clinging->WallClingingRaycastLength, 0.3f);
    const auto wallJump = Get<GameWalljump>(hero);
    // The first component is the sideways push and the second feeds the upward launch.
    // WallClingingTest sees the 10 as -10, away from a wall on the right.
    EXPECT_EQ(wallJump->WallJumpForce, eng::Vector2(10.0f, 4.0f));
    EXPECT_TRUE(wallJump->HasJump());
    EXPECT_FALSE(wallJump->WallJumpHappenedThisFrame());
}

// The game's upgrade statistics as the glide reads them.
class GlideUpgrades : public eng::MonoBehaviour, public IUpgradeValues {
    ENG_COMPONENT(GlideUpgrades, eng::MonoBehaviour)
public:
    bool glideUnlocked = false;
    float MovementSpeedMultiplier() const override { return 1.0f; }
    float ReloadTimeMultiplier() const override { return 1.0f; }
    float TimeBetweenUsesMultiplier() const override { return 1.0f; }
    int ExtraStompDamage() const override { return 0; }
    bool GlideUnlocked() const override { return glideUnlocked; }
    void ApplyUpgrade(const UpgradeChoice&) override {}
};

// The game's fly variant takes the AI's moves through the two setters.
class GameFly : public CharacterFly {
    ENG_COMPONENT(GameFly, CharacterFly)
public:
    Log* log = nullptr;
    void SetHorizontalMove(float value) override {
        // std::to_string prints six decimals, so 0.5 is logged as "0.500000" and the expected text
        // has to match that.
        log->push_back("game horizontal " + std::to_string(value));
        CharacterFly::SetHorizontalMove(value);
    }
    void SetVerticalMove(float value) override {
        log->push_back("game vertical " + std::to_string(value));
        CharacterFly::SetVerticalMove(value);
    }
};

// An airborne AI character (nothing under it) with the glide and the game's fly variant.
TEST_F(CharacterContractTest, TheGlideFollowsTheUpgradesFlagAndTheFlyTakesItsMovesThroughTheSetters) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .configure = [this](Character& character) {
                                                     GameObject& go = *character.gameObject();
                                                     go.AddComponent<CharacterGlide>();
                                                     go.AddComponent<GameFly>()->log = &log;
                                                 }});
    world.Step();
    const auto glide = Get<CharacterGlide>(hero);
    const auto movement = Get<Character>(hero)->MovementState;

    // No upgrade source is a locked glide, and so is one whose flag is false.
    glide->StartGlide();
    EXPECT_NE(movement->CurrentState(), Movements::Gliding);
    const Ref<GlideUpgrades> upgrades =
        world.Spawn("Upgrades", [](GameObject& go) { go.AddComponent<GlideUpgrades>(); })
            ->GetComponent<GlideUpgrades>();
    // The source is registered globally rather than on the character, and it is still locked at
    // this point, so the next start has to fail as well.
    UpgradeValues::Register(Ref<IUpgradeValues>(upgrades.Get()));
    glide->StartGlide();
    EXPECT_NE(movement->CurrentState(), Movements::Gliding);
    // Changing the flag is enough: it is read again at each start, with no new registration
    // needed.
    upgrades->glideUnlocked = true;
    glide->StartGlide();
    EXPECT_EQ(movement->CurrentState(), Movements::Gliding);
    // Ends the glide so that the flight below doesn't begin in the Gliding state.
    glide->StopGlide();
    // The registration is shared beyond this test, so it is cleared here and later tests begin
    // with no source.
    UpgradeValues::Register(nullptr);

    // Through the base class, as the AI calls them; the values move the flight at FlySpeed.
    CharacterFly& fly = *Get<GameFly>(hero);
    // The reference has the base type, so the log entries show that the calls reach the overrides
    // through virtual dispatch.
    fly.StartFlight();
    fly.SetHorizontalMove(0.5f);
    fly.SetVerticalMove(-1.0f);
    world.Step();
    EXPECT_EQ(log, (Log{"game horizontal 0.500000", "game vertical -1.000000"}));
    // The moves are fractions of FlySpeed: 0.5 gives 3 and -1 gives -6, which means a speed of 6.
    // The exact -6 also shows that gravity adds nothing to the fall during the flight.
    EXPECT_EQ(Get<ControllerProbe>(hero)->Speed(), eng::Vector2(3.0f, -6.0f));
}

}  // namespace
}  // namespace character::test
