// Health on an AI character (sprite, controller, box, character, health 10 of 10 paying 5 points, a
// damage clip and both effects) with recording stand-ins for everything it reaches through interfaces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterAbility.h"
#include "character/services/CharacterServices.h"
#include "character/services/IAutoRespawn.h"
#include "character/services/IHealthBar.h"
#include "character/services/ISfxPlayer.h"
#include "character/services/SceneManagerServices.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/services/haptics/Handheld.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/character/CharacterTestFakes.h"

namespace character::test {
namespace {

using Conditions = CharacterStates::CharacterConditions;
using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

// Differs from the flicker colour in red, green and blue, so a check of the material cannot
// mistake one for the other. The fractions are exact in binary, which lets the tests compare
// colours with plain equality.
const Color kInitialColor(0.25f, 0.5f, 0.75f, 1.0f);
// The fixture never hands this colour to Health, so the tests expect it from the component's own
// default. Changing that default breaks the flicker checks here.
const Color kFlickerColor(1.0f, 20.0f / 255.0f, 20.0f / 255.0f, 1.0f);

// One record serves both bars, and each recorder leaves the field its call does not carry at a
// neutral value: the bar on the character stores an empty playerID, the interface stores show as
// false. Do not read anything into those two.
struct BarUpdate {
    float current = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool show = false;
    std::string playerID;
};

class RecordingHealthBar : public eng::MonoBehaviour, public IHealthBar {
    ENG_COMPONENT(RecordingHealthBar, eng::MonoBehaviour)
public:
    std::vector<BarUpdate> updates;
    void UpdateBar(float current, float minimum, float maximum, bool show) override {
        updates.push_back({current, minimum, maximum, show, {}});
    }
};

class RecordingInterface : public eng::MonoBehaviour, public IGUIManager {
    ENG_COMPONENT(RecordingInterface, eng::MonoBehaviour)
public:
    std::vector<BarUpdate> updates;
    void UpdateHealthBar(float current, float minimum, float maximum, std::string playerID) override {
        updates.push_back({current, minimum, maximum, false, playerID});
    }
    // The jetpack calls are here only because the interface demands them; nothing about them is
    // recorded.
    void SetJetpackBar(bool, std::string) override {}
    void UpdateJetpackBar(float, float, float, std::string) override {}
};

class RecordingLevelManager : public eng::MonoBehaviour, public ILevelManager {
    ENG_COMPONENT(RecordingLevelManager, eng::MonoBehaviour)
public:
    // The recorder stores the request and does nothing else. It does not call Kill back, which is
    // why a player handed over here is still not in the Dead condition until a test calls Kill
    // itself.
    std::vector<Ref<Character>> killed;
    void KillPlayer(Ref<Character> player) override { killed.push_back(player); }
};

class RecordingAutoRespawn : public eng::MonoBehaviour, public IAutoRespawn {
    ENG_COMPONENT(RecordingAutoRespawn, eng::MonoBehaviour)
public:
    int kills = 0;
    void Kill() override { ++kills; }
};

class ResetCountingAbility : public CharacterAbility {
    ENG_COMPONENT(ResetCountingAbility, CharacterAbility)
public:
    int resets = 0;
    void ResetAbility() override { ++resets; }
};

// Reads the controller state that death and revival change.
class HealthControllerProbe : public TalonfieldController {
    ENG_COMPONENT(HealthControllerProbe, TalonfieldController)
public:
    /// Follows the last collision switch.
    bool collisionsOn = true;
    // Notes the switch, then forwards to the real controller, so the box collider checked by the
    // death and respawn tests is still changed for real. Dropping the base call would leave only
    // the flag moving.
    void CollisionsOn() override {
        collisionsOn = true;
        TalonfieldController::CollisionsOn();
    }
    void CollisionsOff() override {
        collisionsOn = false;
        TalonfieldController::CollisionsOff();
    }
    Vector2 ExternalForce() const { return _externalForce; }
    bool GravityIsActive() const { return _gravityActive; }
    // Compares addresses, not values: Parameters() gives back a reference, and it is the default
    // set only if the reference points at DefaultParameters itself.
    bool ParametersAreDefault() const { return &Parameters() == &DefaultParameters; }
    // Installs a freshly constructed set, which may hold the same values as the defaults. Only the
    // address comparison in ParametersAreDefault can tell the two apart.
    void OverrideParameters() { _overrideParameters = std::make_shared<ControllerParameters>(); }
};

// Registers for both event types on construction and unregisters on destruction, so its lifetime
// is the recording window. Records arrive by value and are kept in order of arrival, so index 0 is
// the first event of the test.
class HealthEvents : public foundation::IEventListener<SWDamageTakenEvent>,
                     public foundation::IEventListener<PointsEvent> {
public:
    std::vector<SWDamageTakenEvent> damage;
    std::vector<PointsEvent> points;
    HealthEvents() {
        foundation::EventManager::AddListener<SWDamageTakenEvent>(*this);
        foundation::EventManager::AddListener<PointsEvent>(*this);
    }
    ~HealthEvents() override {
        foundation::EventManager::RemoveListener<SWDamageTakenEvent>(*this);
        foundation::EventManager::RemoveListener<PointsEvent>(*this);
    }
    // A copy would skip the registration in the default constructor, yet its destructor would
    // still unregister, so copying is ruled out.
    HealthEvents(const HealthEvents&) = delete;
    HealthEvents& operator=(const HealthEvents&) = delete;
    void OnEvent(SWDamageTakenEvent record) override { damage.push_back(record); }
    void OnEvent(PointsEvent record) override { points.push_back(record); }
};

// An aggregate filled by position in the tests, as in {type, playerId, configure}; reordering the
// fields breaks those calls. An empty configure is allowed and skipped by SpawnHero.
struct HeroSetup {
    CharacterTypes type = CharacterTypes::AI;
    std::string playerId;
    /// Runs on the health before it wakes.
    std::function<void(Health&)> configure;
};

// Members are public: the rows of the settings table below act on them.
class HealthTest : public ::testing::Test {
public:
    HealthTest() {
        // Both prefabs have empty builders, since the tests only look for the spawned object by
        // name, as in "DamageFx(Clone)". They must be registered before SpawnHero fetches them
        // under the same names.
        eng::PrefabRegistry::Add("DamageFx", [](GameObject&) {});
        eng::PrefabRegistry::Add("DeathFx", [](GameObject&) {});
        clip = eng::AudioClip::Create("hit", 4800, 1, 48000);
        const Ref<GameObject> services = world.Spawn("Services", [](GameObject& go) {
            go.AddComponent<RecordingSfxPlayer>();
            go.AddComponent<RecordingInterface>();
            go.AddComponent<RecordingLevelManager>();
        });
        sfx = services->GetComponent<RecordingSfxPlayer>();
        gui = services->GetComponent<RecordingInterface>();
        levelManager = services->GetComponent<RecordingLevelManager>();
        // Each provider reads the fixture's member when it is called, not now. A test that wants a
        // service absent replaces the provider with an empty one before it spawns the hero.
        CharacterServices::SetSfxPlayerProvider([this] { return Ref<ISfxPlayer>(sfx); });
        SceneManagerServices::SetGUIManagerProvider([this] { return Ref<IGUIManager>(gui); });
        SceneManagerServices::SetLevelManagerProvider([this] { return Ref<ILevelManager>(levelManager); });
        instigator = world.Spawn("Spikes");
    }

    // The hero, started: one frame has run.
    Ref<GameObject> SpawnHero(const HeroSetup& setup = {}) {
        // Copied to a local so that the builder lambda needs no access to the fixture; inside it,
        // health and character are locals that hide the members of the same name. The members are
        // filled in after the spawn.
        const Ref<eng::AudioClip> damageClip = clip;
        hero = world.Spawn("Hero", [&setup, damageClip](GameObject& go) {
            // A layer outside every mask of the controller.
            go.SetLayer(20);
            go.AddComponent<eng::SpriteRenderer>()->material()->SetColor("_Color", kInitialColor);
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            go.AddComponent<HealthControllerProbe>();
            go.AddComponent<RecordingHealthBar>();
            const auto health = go.AddComponent<Health>();
            health->InitialHealth = 10;
            health->MaximumHealth = 10;
            health->PointsWhenDestroyed = 5;
            health->DamageSfx = damageClip;
            health->DamageEffect = eng::PrefabRegistry::Get("DamageFx");
            health->DeathEffect = eng::PrefabRegistry::Get("DeathFx");
            // Runs after the fixture's own settings, so a test can override any of the health
            // values set above. Character and the ability are not on the object yet at this point.
            if (setup.configure) setup.configure(*health);
            const auto character = go.AddComponent<Character>();
            character->CharacterType = setup.type;
            character->PlayerID = setup.playerId;
            go.AddComponent<ResetCountingAbility>();
        });
        health = hero->GetComponent<Health>();
        controller = hero->GetComponent<HealthControllerProbe>();
        character = hero->GetComponent<Character>();
        bar = hero->GetComponent<RecordingHealthBar>();
        // One frame lets the components start before a test acts on them. Updates the bar received
        // during that start-up are then dropped, so the tests count only the ones they cause.
        world.Step();
        bar->updates.clear();
        return hero;
    }

    Color MaterialColor() const {
        return hero->GetComponent<eng::SpriteRenderer>()->material()->GetColor("_Color");
    }

    eng::test::TestWorld world;
    // Declared after the world, so it is constructed after it and destroyed before it. The
    // listener is therefore gone by the time the world is torn down.
    HealthEvents events;
    Ref<eng::AudioClip> clip;
    Ref<RecordingSfxPlayer> sfx;
    Ref<RecordingInterface> gui;
    Ref<RecordingLevelManager> levelManager;
    Ref<GameObject> instigator;
    Ref<GameObject> hero;
    Ref<Health> health;
    Ref<HealthControllerProbe> controller;
    Ref<Character> character;
    Ref<RecordingHealthBar> bar;
};

// Takes the values in the order current, damage, previous. The damage is the amount dealt, not the
// health lost: a hit of 15 on 10 health is expected as 0, 15, 10.
void ExpectDamageEvent(const SWDamageTakenEvent& got, float current, float damage, float previous) {
    EXPECT_EQ(got.CurrentHealth, current);
    EXPECT_EQ(got.DamageCaused, damage);
    EXPECT_EQ(got.PreviousHealth, previous);
}

TEST_F(HealthTest, AHitTakesHealthRaisesTheEventPlaysTheSoundSpawnsTheEffectAndFlickers) {
    SpawnHero();
    EXPECT_EQ(health->CurrentHealth, 10);
    // A rotation other than the identity is needed to show that the effect copies the hero's
    // rotation; with the default one the check below would pass without any copying.
    hero->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    const Vector3 at = hero->transform()->position();

    // The third argument is how long the flicker lasts and the fourth how long the invincibility
    // lasts, both in seconds. Other tests set one of them to zero to look at the other alone.
    health->Damage(3, instigator, 0.5f, 0.5f);

    EXPECT_EQ(health->CurrentHealth, 7);
    ASSERT_EQ(events.damage.size(), 1u);
    EXPECT_EQ(events.damage[0].AffectedCharacter, character);
    EXPECT_EQ(events.damage[0].Instigator, instigator);
    ExpectDamageEvent(events.damage[0], 7.0f, 3.0f, 10.0f);
    ASSERT_EQ(bar->updates.size(), 1u);
    EXPECT_EQ(bar->updates[0].current, 7.0f);
    EXPECT_EQ(bar->updates[0].minimum, 0.0f);
    EXPECT_EQ(bar->updates[0].maximum, 10.0f);
    EXPECT_TRUE(bar->updates[0].show);
    ASSERT_EQ(sfx->played.size(), 1u);
    EXPECT_EQ(sfx->played[0].clip, clip);
    EXPECT_EQ(sfx->played[0].location, at);
    EXPECT_FALSE(sfx->played[0].loop);
    const Ref<GameObject> effect = GameObject::Find("DamageFx(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->parent(), nullptr);
    EXPECT_EQ(effect->transform()->position(), at);
    EXPECT_EQ(effect->transform()->rotation(), eng::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    EXPECT_TRUE(gui->updates.empty()) << "an AI character's health is not on the interface";
    EXPECT_TRUE(events.points.empty());

    // 0.05 s per colour is four frames at 1/64 s; the flicker ends with the half second.
    for (int frame = 0; frame <= 40; ++frame) {
        // Frames 0 to 3 show the flicker colour, 4 to 7 the initial one, and so on, with 24 to 27
        // the last coloured block. Half a second is 32 frames; 28 to 31 would be plain by the
        // pattern anyway, and from 32 on the colour must stay plain, which the loop checks up to
        // frame 40.
        const bool flickering = frame < 28 && (frame / 4) % 2 == 0;
        EXPECT_EQ(MaterialColor(), flickering ? kFlickerColor : kInitialColor) << "frame " << frame;
        world.Step();
    }
}

TEST_F(HealthTest, InvincibilityIgnoresHitsUntilItEndsAndZeroDamageStillCounts) {
    SpawnHero();
    health->Damage(1, instigator, 0.0f, 0.5f);
    EXPECT_TRUE(health->Invulnerable);
    // 0.3 s is inside the 0.5 s of invincibility, so the second hit is ignored. Another 0.3 s
    // makes 0.6 s, past the end, which also shows that the ignored hit did not start the period
    // afresh.
    world.StepSeconds(0.3);
    health->Damage(1, instigator, 0.0f, 0.5f);
    EXPECT_EQ(health->CurrentHealth, 9);
    EXPECT_EQ(events.damage.size(), 1u) << "an ignored hit raises nothing";
    EXPECT_EQ(sfx->played.size(), 1u);
    world.StepSeconds(0.3);
    EXPECT_FALSE(health->Invulnerable);
    health->Damage(1, instigator, 0.0f, 0.5f);
    EXPECT_EQ(health->CurrentHealth, 8);
    EXPECT_EQ(events.damage.size(), 2u);

    // Waits out the invincibility of the previous hit; otherwise the zero hit would be refused for
    // that reason and the test would say nothing about zero damage.
    world.StepSeconds(0.6);
    // A hit of 0 leaves the health at 8 but still goes through the whole sequence: a third event
    // with 8, 0, 8, a third sound and the flicker.
    health->Damage(0, instigator, 0.5f, 0.0f);
    EXPECT_EQ(health->CurrentHealth, 8);
    ASSERT_EQ(events.damage.size(), 3u);
    ExpectDamageEvent(events.damage[2], 8.0f, 0.0f, 8.0f);
    EXPECT_EQ(sfx->played.size(), 3u);
    EXPECT_EQ(MaterialColor(), kFlickerColor);
}

TEST_F(HealthTest, DeathPaysPointsStopsTheControllerAndDeactivatesTheObject) {
    SpawnHero();
    // Starts at a value the health cannot reach here, so a callback that never ran cannot pass for
    // one that saw the right number.
    int seenOnHit = 99;
    int deaths = 0;
    health->OnHit.Add([&] { seenOnHit = health->CurrentHealth; });
    health->OnDeath.Add([&] { ++deaths; });
    // Gravity off and overridden parameters are the opposite of what the test expects after death,
    // so the later checks pass only if death really puts both back. The uneven scale does the same
    // for the size of the effect.
    controller->GravityActive(false);
    controller->OverrideParameters();
    hero->transform()->SetLocalScale(Vector3(2.0f, 3.0f, 1.0f));
    const Ref<ResetCountingAbility> ability = hero->GetComponent<ResetCountingAbility>();
    // Taken as a baseline because resets during start-up are not the subject; only the one added
    // by the death counts.
    const int resetsBefore = ability->resets;

    // 10 - 15 gives -5, which OnHit sees; the value is then brought up to 0 before the damage
    // event goes out. The two steps must stay in that order for both checks to hold.
    health->Damage(15, instigator, 0.5f, 0.5f);

    EXPECT_EQ(seenOnHit, -5) << "OnHit sees the health before it is clamped";
    EXPECT_EQ(health->CurrentHealth, 0);
    ASSERT_EQ(events.damage.size(), 1u);
    ExpectDamageEvent(events.damage[0], 0.0f, 15.0f, 10.0f);
    ASSERT_EQ(events.points.size(), 1u);
    EXPECT_EQ(events.points[0].PointsMethod, PointsMethods::Add);
    EXPECT_EQ(events.points[0].Points, 5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Dead);
    EXPECT_EQ(ability->resets, resetsBefore + 1);
    EXPECT_FALSE(controller->collisionsOn);
    EXPECT_FALSE(hero->GetComponent<eng::BoxCollider2D>()->enabled());
    EXPECT_TRUE(controller->ParametersAreDefault());
    EXPECT_TRUE(controller->GravityIsActive());
    // The fixture does not set DeathForce, so this is the default. The NoDeathForce row covers a
    // zero force, where neither the controller's force nor its gravity is touched.
    EXPECT_EQ(controller->ExternalForce(), Vector2(0.0f, 10.0f));
    EXPECT_TRUE(health->Invulnerable);
    EXPECT_TRUE(levelManager->killed.empty());
    EXPECT_EQ(eng::Handheld::vibrationCount(), 0);
    EXPECT_FALSE(hero->activeSelf()) << "deactivated at once, not destroyed";
    // A reference to a destroyed object would compare equal to null, so this separates
    // deactivation from destruction.
    EXPECT_NE(hero, nullptr);
    const Ref<GameObject> effect = GameObject::Find("DeathFx(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->localScale(), Vector3(2.0f, 3.0f, 1.0f));
}

// One setting changed from the fixture per row, with what it changes about a death.
struct DeathRow {
    const char* name;
    std::function<void(Health&)> configure;
    std::function<void(HealthTest&)> check;
};

class HealthDeathSettings : public HealthTest, public ::testing::WithParamInterface<DeathRow> {};

TEST_P(HealthDeathSettings, ChangeWhatDeathDoes) {
    SpawnHero({CharacterTypes::AI, {}, GetParam().configure});
    GetParam().check(*this);
}

const DeathRow kDeathRows[] = {
    {"DelayedDestruction", [](Health& h) { h.DelayBeforeDestruction = 2.0f; },
     [](HealthTest& t) {
         t.health->Damage(15, t.instigator, 0.0f, 0.0f);
         EXPECT_TRUE(t.hero->activeSelf());
         // 2 s at 64 frames per second is 128 frames: after 127 the hero is still active, and the
         // one further step switches it off.
         t.world.Step(127);
         EXPECT_TRUE(t.hero->activeSelf()) << "still there just before 2 s";
         t.world.Step();
         EXPECT_FALSE(t.hero->activeSelf());
     }},
    {"KeptOnDeath", [](Health& h) { h.DestroyOnDeath = false; },
     [](HealthTest& t) {
         t.health->Damage(15, t.instigator, 0.0f, 0.0f);
         // Ten more frames show that the object is not merely switched off late.
         t.world.Step(10);
         EXPECT_TRUE(t.hero->activeSelf());
         t.health->Damage(1, t.instigator, 0.0f, 0.0f);
         EXPECT_EQ(t.events.damage.size(), 1u) << "a dead object refuses damage";
         EXPECT_EQ(t.events.points.size(), 1u);
     }},
    {"HandedToAutoRespawn", [](Health& h) { h.gameObject()->AddComponent<RecordingAutoRespawn>(); },
     [](HealthTest& t) {
         t.health->Damage(15, t.instigator, 0.0f, 0.0f);
         // The respawn component takes over what would otherwise be the deactivation, so the hero
         // stays active although DestroyOnDeath was not changed.
         EXPECT_EQ(t.hero->GetComponent<RecordingAutoRespawn>()->kills, 1);
         EXPECT_TRUE(t.hero->activeSelf());
     }},
    {"NoDeathForce", [](Health& h) { h.DeathForce = Vector2(0.0f, 0.0f); },
     [](HealthTest& t) {
         // Gives the controller a force and a gravity state that a death with the default force
         // would overwrite. Both survive here because the force is zero.
         t.controller->GravityActive(false);
         t.controller->SetForce(Vector2(3.0f, 4.0f));
         t.health->Damage(15, t.instigator, 0.0f, 0.0f);
         EXPECT_EQ(t.controller->ExternalForce(), Vector2(3.0f, 4.0f));
         EXPECT_FALSE(t.controller->GravityIsActive());
         EXPECT_FALSE(t.controller->collisionsOn) << "collisions still go off";
     }},
    {"Vibrates", [](Health& h) { h.VibrateOnDeath = true; },
     [](HealthTest& t) {
         t.health->Damage(15, t.instigator, 0.0f, 0.0f);
         EXPECT_EQ(eng::Handheld::vibrationCount(), 1);
     }},
    {"NoInitialHealthKeepsDying",
     [](Health& h) {
         // With nothing to start from, each hit ends at 0 again: the first brings -1 back up to 0,
         // and after 0.6 s, past the 0.5 s of invincibility, the second does the same. Two events
         // and two payments follow.
         h.InitialHealth = 0;
         h.DestroyOnDeath = false;
     },
     [](HealthTest& t) {
         // The first hit's invincibility routine switches damage on again after the kill.
         t.health->Damage(1, t.instigator, 0.0f, 0.5f);
         t.world.StepSeconds(0.6);
         t.health->Damage(1, t.instigator, 0.0f, 0.5f);
         EXPECT_EQ(t.events.damage.size(), 2u);
         ASSERT_EQ(t.events.points.size(), 2u) << "the points are paid on every hit";
         EXPECT_EQ(t.health->CurrentHealth, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, HealthDeathSettings, ::testing::ValuesIn(kDeathRows),
                         [](const ::testing::TestParamInfo<DeathRow>& info) { return info.param.name; });

TEST_F(HealthTest, ADeadPlayerGoesToTheLevelManagerAndStaysAlive) {
    SpawnHero({CharacterTypes::Player, "Player1", {}});
    // Drops what start-up sent to the interface, so the last update read below must come from the
    // hit.
    gui->updates.clear();

    health->Damage(15, instigator, 0.0f, 0.0f);

    ASSERT_EQ(events.damage.size(), 1u);
    ExpectDamageEvent(events.damage[0], 0.0f, 15.0f, 10.0f);
    ASSERT_EQ(levelManager->killed.size(), 1u);
    EXPECT_EQ(levelManager->killed[0], character);
    EXPECT_TRUE(events.points.empty()) << "Kill is the level manager's";
    EXPECT_TRUE(hero->activeSelf());
    // The hit only reports the player to the level manager. The condition, the points and the rest
    // of the death wait for Kill, which the recorder does not call.
    EXPECT_NE(character->ConditionState->CurrentState(), Conditions::Dead);
    ASSERT_FALSE(gui->updates.empty());
    const BarUpdate& told = gui->updates.back();
    EXPECT_EQ(told.current, 0.0f);
    EXPECT_EQ(told.minimum, 0.0f);
    EXPECT_EQ(told.maximum, 10.0f);
    EXPECT_EQ(told.playerID, "Player1");

    // The level manager's Kill leaves a player in place, dead.
    health->Kill();
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Dead);
}

TEST_F(HealthTest, WithoutInstalledServicesThoseStepsAreSkipped) {
    // Emptied before the hero is spawned, so its start-up also runs without the services. The
    // recorders still exist in the world and would show a call that reached them some other way.
    CharacterServices::SetSfxPlayerProvider({});
    SceneManagerServices::SetGUIManagerProvider({});
    SceneManagerServices::SetLevelManagerProvider({});
    SpawnHero({CharacterTypes::Player, "Player1", {}});
    health->Damage(15, instigator, 0.0f, 0.0f);
    EXPECT_EQ(events.damage.size(), 1u);
    EXPECT_TRUE(sfx->played.empty());
    EXPECT_TRUE(levelManager->killed.empty());
}

TEST_F(HealthTest, HealingStopsAtTheMaximumAndShowsTheBar) {
    SpawnHero();
    health->Damage(2, instigator, 0.0f, 0.0f);
    bar->updates.clear();
    // 8 + 5 would be 13; the maximum of 10 limits it. The bar was cleared after the hit, so the
    // single update belongs to the healing.
    health->GetHealth(5, instigator);
    EXPECT_EQ(health->CurrentHealth, 10);
    ASSERT_EQ(bar->updates.size(), 1u);
    EXPECT_EQ(bar->updates[0].current, 10.0f);
    EXPECT_TRUE(bar->updates[0].show);
}

TEST_F(HealthTest, RespawnRestoresTheInitialHealthAndEverythingDeathChanged) {
    // A starting health of 6 below the maximum of 10 tells the two apart after the respawn.
    // Keeping the object on death leaves the hero active, so the respawn is tested on a hero that
    // is merely dead.
    SpawnHero({CharacterTypes::AI, {}, [](Health& h) {
                   h.InitialHealth = 6;
                   h.DestroyOnDeath = false;
               }});
    int revives = 0;
    health->OnRevive.Add([&] { ++revives; });
    EXPECT_EQ(health->CurrentHealth, 6);
    // The flicker lasts a full second, so it is still running when the respawn comes. The
    // assertion below makes sure of that; without it, the later colour check could pass with
    // nothing to restore.
    health->Damage(15, instigator, 1.0f, 0.0f);
    ASSERT_EQ(MaterialColor(), kFlickerColor);
    const Ref<GameObject> spawn = world.Spawn("Spawn");
    spawn->transform()->SetPosition(Vector3(4.0f, 2.0f, 0.0f));

    character->RespawnAt(spawn->transform(), FacingDirections::Right);

    EXPECT_EQ(health->CurrentHealth, 6) << "the initial health, not the maximum";
    EXPECT_TRUE(hero->GetComponent<eng::BoxCollider2D>()->enabled());
    EXPECT_TRUE(controller->collisionsOn);
    EXPECT_EQ(controller->ExternalForce(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(character->ConditionState->CurrentState(), Conditions::Normal);
    EXPECT_EQ(MaterialColor(), kInitialColor);
    EXPECT_FALSE(health->Invulnerable);
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(hero->transform()->position(), Vector3(4.0f, 2.0f, 0.0f));
}

TEST_F(HealthTest, ReviveWaitsForTheStartUpAndCanReturnToTheStartPosition) {
    const Ref<GameObject> crate = world.Spawn("Crate", [](GameObject& go) {
        // The collider starts disabled so that a Revive that works is visible as the collider
        // coming on. The crate has neither character nor controller, so Revive must also cope
        // without them.
        go.AddComponent<eng::BoxCollider2D>()->SetEnabled(false);
        go.AddComponent<Health>()->RespawnAtInitialLocation = true;
    });
    // Moved before the first frame, so start-up records (1, 1) as the initial location. The later
    // move to (7, -3) must not replace it.
    crate->transform()->SetPosition(Vector3(1.0f, 1.0f, 0.0f));
    const Ref<Health> crateHealth = crate->GetComponent<Health>();
    int revives = 0;
    crateHealth->OnRevive.Add([&] { ++revives; });
    crateHealth->Revive();
    EXPECT_EQ(revives, 0) << "nothing before the start-up";
    EXPECT_FALSE(crate->GetComponent<eng::BoxCollider2D>()->enabled());

    world.Step();
    crate->transform()->SetPosition(Vector3(7.0f, -3.0f, 0.0f));
    crateHealth->Revive();
    EXPECT_EQ(revives, 1);
    EXPECT_TRUE(crate->GetComponent<eng::BoxCollider2D>()->enabled());
    EXPECT_EQ(crate->transform()->position(), Vector3(1.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace character::test
