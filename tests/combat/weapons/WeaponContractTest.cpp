// What the state machine and the game layer rely on of the weapons, clause by clause, against the
// weapons as built.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/weapons/Bomb.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "foundation/StateMachine.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::Ref;

// Pins the layout and numbers of the states together with the state machine's handling of them.
// Code that stores or passes the states as 32-bit integers relies on both, so a state inserted in
// the middle of the list would fail here.
TEST(WeaponStatesContract, AreStoredCopiedAndComparedByTheStateMachine) {
    static_assert(sizeof(WeaponStates) == 4 &&
                  std::is_same_v<std::underlying_type_t<WeaponStates>, std::int32_t>);
    eng::test::TestWorld world;
    // The recorder must exist before the first change, as it hears only what is announced after it
    // subscribes.
    WeaponEventRecorder events;
    // The machine has no target object, and the second argument makes it announce its changes.
    foundation::StateMachine<WeaponStates> machine(nullptr, true);
    EXPECT_EQ(machine.CurrentState(), WeaponStates::Idle);
    machine.ChangeState(WeaponStates::Reload);
    // Repeating the current state is not a change: it raises no event and leaves the previous
    // state alone, which is why three calls give two recorded states.
    machine.ChangeState(WeaponStates::Reload);
    machine.ChangeState(WeaponStates::Interrupted);
    // The copy carries both the current and the previous state, and making it adds nothing to the
    // recorded events.
    const foundation::StateMachine<WeaponStates> copy = machine;
    EXPECT_EQ(copy.CurrentState(), WeaponStates::Interrupted);
    EXPECT_EQ(copy.PreviousState(), WeaponStates::Reload);
    EXPECT_EQ(events.states, (std::vector<WeaponStates>{WeaponStates::Reload, WeaponStates::Interrupted}));
    EXPECT_EQ(static_cast<int>(WeaponStates::Interrupted), 10);
    EXPECT_EQ(static_cast<int>(WeaponStates::DelayBetweenUses), 4);
}

// A game weapon: its own initialisation after the base's, its own use after the base's feedback.
class GameWeapon : public Weapon {
    ENG_COMPONENT(GameWeapon, Weapon)
public:
    Log trail;
    void Initialization() override {
        // The base runs first, and the line written next shows whether the owner was already known
        // when initialisation began.
        Weapon::Initialization();
        trail.push_back(std::string("init, owner ") +
                        (Owner() != nullptr ? Owner()->gameObject()->name() : "none"));
    }
    void WeaponUse() override {
        // The base gives the camera shake, so the count read afterwards includes this use; calling
        // it last would report one shake fewer.
        Weapon::WeaponUse();
        trail.push_back("use after " + std::to_string(shakes()) + " shake");
    }
    // Must be set before the first use, because calling an empty std::function throws.
    std::function<int()> shakes;
};

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class GameWeapons : public WeaponFixture {};

TEST_F(GameWeapons, AGameWeaponBuildsOnTheBaseAndItsTimersFollowTheUpgradeMultipliers) {
    const Ref<FakeUpgrades> upgrades = world
                                           .Spawn("Upgrades",
                                                  [](eng::GameObject& go) {
                                                      const auto created = go.AddComponent<FakeUpgrades>();
                                                      created->timeBetweenUses = 2.0f;
                                                      created->reload = 0.25f;
                                                  })
                                           ->GetComponent<FakeUpgrades>();
    // The multipliers have to be registered before the weapon is used, since its delays are scaled
    // by them.
    character::UpgradeValues::Register(upgrades);
    eng::PrefabRegistry::Add("GameGun", [](eng::GameObject& go) {
        const auto weapon = go.AddComponent<GameWeapon>();
        // Press leaves the button held, and a semi-automatic weapon needs a new press for another
        // shot, so the one delay can be timed undisturbed.
        weapon->TriggerMode = Weapon::TriggerModes::SemiAuto;
        weapon->ShakeCameraOnUse = true;
    });
    player = SpawnPlayer();
    handle = player->GetComponent<CharacterHandleWeapon>();
    handle->ChangeWeapon(eng::PrefabRegistry::Get("GameGun")->GetComponent<GameWeapon>(), "");
    const Ref<GameWeapon> weapon = eng::RefCast<GameWeapon>(handle->CurrentWeapon);
    weapon->shakes = [this] { return static_cast<int>(camera->shakes.size()); };
    // An exact comparison with no frame in between: equipping initialises the weapon once, at
    // once, and with its owner already set.
    EXPECT_EQ(weapon->trail, (Log{"init, owner Player"}));
    EXPECT_TRUE(weapon->Owner() == player);

    Press();
    world.Step(2);
    EXPECT_EQ(weapon->trail.back(), "use after 1 shake");
    // 1 s x 2 of waiting: 128 passes.
    world.Step(127);
    EXPECT_EQ(weapon->WeaponState->CurrentState(), WeaponStates::DelayBetweenUses);
    world.Step();
    EXPECT_EQ(weapon->WeaponState->CurrentState(), WeaponStates::Stop);

    // 2 s x 0.25 of reloading: 32 passes.
    world.Step();
    weapon->InitiateReloadWeapon();
    // One frame takes the weapon from the request into the reload itself, and the 32 passes are
    // counted from there: 0.5 s x 64.
    world.Step();
    ASSERT_EQ(weapon->WeaponState->CurrentState(), WeaponStates::Reload);
    world.Step(31);
    EXPECT_EQ(weapon->WeaponState->CurrentState(), WeaponStates::Reload);
    world.Step();
    EXPECT_EQ(weapon->WeaponState->CurrentState(), WeaponStates::ReloadStop);
}

class GameProjectileWeapon : public ProjectileWeapon {
    ENG_COMPONENT(GameProjectileWeapon, ProjectileWeapon)
public:
    std::vector<std::size_t> outAtUse;
    void WeaponUse() override {
        ProjectileWeapon::WeaponUse();
        // Recorded after the base call, so the number shows whether the projectiles were already
        // out when the game's own code ran.
        outAtUse.push_back(Out());
    }
    // Counts the active objects of the pool. Those still waiting are inactive, so they are left
    // out.
    std::size_t Out() const {
        std::size_t out = 0;
        for (const auto& copy : GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
            if (copy->activeSelf()) ++out;
        }
        return out;
    }
};

TEST_F(GameWeapons, AGameProjectileWeaponsOwnUseFollowsTheSpawn) {
    // Registered before the shotgun, whose builder looks this prefab up by name.
    eng::PrefabRegistry::Add("Pellet", [](eng::GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        go.AddComponent<Projectile>()->Reset();
    });
    eng::PrefabRegistry::Add("Shotgun", [](eng::GameObject& go) {
        const auto pooler = go.AddComponent<foundation::SimpleObjectPooler>();
        pooler->GameObjectToPool = eng::PrefabRegistry::Get("Pellet");
        // The pool is larger than one shot, so a count of 2 tells spawned projectiles from merely
        // pooled ones.
        pooler->PoolSize = 4;
        go.AddComponent<GameProjectileWeapon>()->ProjectilesPerShot = 2;
    });
    player = SpawnPlayer();
    handle = player->GetComponent<CharacterHandleWeapon>();
    handle->ChangeWeapon(eng::PrefabRegistry::Get("Shotgun")->GetComponent<GameProjectileWeapon>(), "");
    const Ref<GameProjectileWeapon> weapon = eng::RefCast<GameProjectileWeapon>(handle->CurrentWeapon);
    // The use is called directly, without input or a frame, so the spawn has to happen within the
    // call.
    weapon->WeaponUse();
    EXPECT_EQ(weapon->outAtUse, (std::vector<std::size_t>{2}));
}

// A game explosive replacing the explosion-sound step.
class GameBomb : public Bomb {
    ENG_COMPONENT(GameBomb, Bomb)
public:
    int explosions = 0;
    // The base step is not called, so the counter replaces the sound instead of accompanying it.
    void PlayExplosionSound() override { ++explosions; }
};

TEST_F(GameWeapons, AGameBombReplacesTheExplosionSoundStep) {
    const Ref<GameBomb> bomb = world
                                   .Spawn("Mine",
                                          [](eng::GameObject& go) {
                                              const auto created = go.AddComponent<GameBomb>();
                                              created->DamageAreaCollider =
                                                  go.AddComponent<eng::BoxCollider2D>();
                                              created->Flicker = false;
                                          })
                                   ->GetComponent<GameBomb>();
    // The bomb's delay is left at its default, which runs out on frame 128, or 2 s at 1/64 s a
    // frame.
    world.Step(127);
    EXPECT_EQ(bomb->explosions, 0);
    world.Step();
    EXPECT_EQ(bomb->explosions, 1);
    world.Step(30);
    // The explosion must happen once, and the bomb object must still exist 30 frames later for its
    // counter to be read.
    EXPECT_EQ(bomb->explosions, 1);
}

}  // namespace
}  // namespace combat::test
